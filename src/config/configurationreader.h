// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commandreader.h"
#include "linesplitter.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace kez {

/// Reads a configuration text that arrives in pieces: every non-empty line that begins with
/// "[" goes to readCommandLine as soon as it is whole (lines as LineSplitter ends them).
/// Only the unfinished last line is kept, so a large text costs no more memory than its
/// longest line.
class ConfigurationReader
{
public:
    /// Applies the lines to `model`; each log line goes to `logLine` as it is made (none is
    /// made when `logLine` is empty).
    ConfigurationReader(ConfigModel &model, std::function<void(const QByteArray &)> logLine);

    /// Told the outcome of every command line, with its number in the text (counted from 1,
    /// every line counted), after the line's log.
    using LineListener =
        std::function<void(qint64 number, QByteArrayView line, LineOutcome outcome)>;
    void setLineListener(LineListener listener) { m_listener = std::move(listener); }

    void feed(QByteArrayView piece);
    /// Reads the last line, which needs no line end.
    void finish();

    const ReadSummary &summary() const { return m_summary; }

private:
    void readLine(QByteArrayView line);

    ConfigModel &m_model;
    std::function<void(const QByteArray &)> m_logLine;
    LineListener m_listener;
    qint64 m_lineNumber = 0;
    ReadSummary m_summary;
    LineSplitter m_lines;
    QByteArrayList m_log;
};

} // namespace kez
