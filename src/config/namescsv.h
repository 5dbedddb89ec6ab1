// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

/// `text`, a configuration file's bytes, with the names set: the line of each name that
/// changes is rewritten where it stands, a name without a line gets one at the end, and
/// every other byte stays as it was.
QByteArray setNamesInText(const QByteArray &text, const QList<NameEntry> &names);

} // namespace kez
