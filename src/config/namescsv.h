// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kez {

/// One name a configuration holds, as a names CSV row gives it.
struct NameEntry
{
    enum class Kind
    {
        Source,
        Zone,
        Favorite,
        Group,
        Preset,
    };

    Kind kind;
    int number;      ///< from 1
    QByteArray name; ///< Latin-1, as the configuration holds it
    int row = 0;     ///< the CSV row that sets it
};

/// The names of `model` as CSV (RFC 4180) in UTF-8 without a byte-order mark: a header
/// "kind,number,name", then a row for each source and zone within the model's counts and
/// each favorite, group and preset, kinds "source", "zone", "favorite", "group", "preset";
/// fields quoted when they hold a comma, a quote or a line end; CR LF lines.
QByteArray namesCsv(const ConfigModel &model);

/// Reads a names CSV (UTF-8 with or without a byte-order mark, CR LF or LF, quoted fields)
/// for `model`: the names it sets, in any order and any subset. Refuses the whole text,
/// with the row and column named in `error`, for a missing header, an unknown kind, a
/// number outside the model's counts, a name longer than 16 characters or holding a
/// character outside Latin-1 or a control character, and a row that sets a name twice.
std::optional<QList<NameEntry>> readNamesCsv(QByteArrayView csv, const ConfigModel &model,
                                             QString &error);

/// Stores the names into `model`.
void applyNames(ConfigModel &model, const QList<NameEntry> &names);

/// A configuration text with names set, and what was done beyond rewriting a line.
struct NamedText
{
    QByteArray text;
    /// "zone 3: the file's two lines for this name made one"
    QStringList notes;
};

/// `text`, a configuration file's bytes, with the names set: the line of each name that
/// changes is rewritten where it stands, a name without a line gets one at the end, and
/// every other byte stays as it was. Where the file's line would not carry the name (it
/// begins with blanks, so it is not read; a later line of the same name would win), that
/// line is rewritten and the later ones dropped, with a note. The result is read back:
/// when a name does not read as set, returns nothing and names its row in `error`.
std::optional<NamedText> setNamesInText(const QByteArray &text, const QList<NameEntry> &names,
                                        QString &error);

} // namespace kez
