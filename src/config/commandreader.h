// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "configmodel.h"

#include <QByteArrayList>
#include <QByteArrayView>

#include <array>

namespace kez {

/// The three field texts of a matched command line.
using CommandFields = std::array<QByteArrayView, 3>;

/// Splits a text of pieces joined by 0xFF bytes into the first three pieces; absent pieces
/// are empty. The views point into `joined`.
CommandFields splitFields(QByteArrayView joined);

enum class LineOutcome
{
    Handled,    ///< an entry matched and stored its values
    Ignored,    ///< an entry matched that stores nothing: the end marker, a comment
    NotHandled, ///< no entry matched: "Didn't Handle: " was logged
    Failed,     ///< an entry matched but its store failed: "Error parsing: " was logged too
};

/// Applies one command line to `model` by the ordered table of command patterns (the first
/// entry that matches anywhere in the line wins) and appends the reader's log lines to `log`
/// (may be null). A store that fails leaves the model as the steps before it left it.
LineOutcome readCommandLine(ConfigModel &model, QByteArrayView line, QByteArrayList *log);

/// Whether reading `line` as part of a text stores a setting: it begins with "[" and
/// readCommandLine handles it. A download's end counts only after such a line.
bool storesSetting(QByteArrayView line);
/// Whether `line` is one command that stores a setting and nothing else: the entry that
/// handles it matches the whole line, so no second command rides along with it.
bool isWholeCommand(QByteArrayView line);

/// Whether `line` is one of the markers the writer puts before the group membership and
/// the routing block, "[GAR]" and "[FAR]": no entry handles them, but they are no fault.
bool isBlockMarker(QByteArrayView line);

/// Counts of what reading a whole text did.
struct ReadSummary
{
    int commandLines = 0; ///< lines given to readCommandLine
    int settingLines = 0; ///< lines that stored a setting (Handled)
    int failed = 0;
    int notHandled = 0; ///< failed lines included, block markers not
    int markers = 0;    ///< block markers (isBlockMarker), logged as not handled
};

/// Reads a whole text: every non-empty line that begins with "[" goes to readCommandLine,
/// first to last. CR LF, CR, LF and LF CR each end a line.
ReadSummary readConfigurationText(ConfigModel &model, QByteArrayView text, QByteArrayList *log);
/// A fresh configuration read from `text`: the program-start model with the text applied.
ConfigModel readConfiguration(QByteArrayView text);

/// The same, handing each log line to `logLine` as it is produced instead of keeping the
/// log, so a large text costs no memory for its log. An empty `logLine` makes no log.
ReadSummary readConfigurationText(ConfigModel &model, QByteArrayView text,
                                  const std::function<void(const QByteArray &)> &logLine);

/// Splits a text into its lines; CR LF, CR, LF and LF CR each end a line. A text that ends
/// with a line end has no empty last line.
QByteArrayList splitTextLines(QByteArrayView text);

} // namespace kez
