// SPDX-License-Identifier: GPL-3.0-or-later
#include "configurationreader.h"

namespace kez {

// Cuts the text into lines through the splitter, applies the command lines to the caller's model
// and counts their outcomes. The model is held by reference and must outlive the reader. After the
// last feed, finish must be called, or a last line without a line end stays unread.
ConfigurationReader::ConfigurationReader(ConfigModel &model,
                                         std::function<void(const QByteArray &)> logLine)
    : m_model(model), m_logLine(std::move(logLine))
{}

void ConfigurationReader::feed(QByteArrayView piece)
{
    m_lines.feed(piece, [this](QByteArrayView line) { readLine(line); });
}

void ConfigurationReader::finish()
{
    m_lines.finish([this](QByteArrayView line) { readLine(line); });
}

void ConfigurationReader::readLine(QByteArrayView line)
{
    ++m_lineNumber;
    if (line.isEmpty() || line.front() != '[')
        return;
    ++m_summary.commandLines;
    const LineOutcome outcome = readCommandLine(m_model, line, m_logLine ? &m_log : nullptr);
    switch (outcome) {
    case LineOutcome::Handled:
        ++m_summary.settingLines;
        break;
    case LineOutcome::Ignored:
        break;
    case LineOutcome::Failed:
        ++m_summary.failed;
        ++m_summary.notHandled;
        break;
    case LineOutcome::NotHandled:
        // Block markers have their own count, so they do not raise the number of lines not
        // handled.
        ++(isBlockMarker(line) ? m_summary.markers : m_summary.notHandled);
        break;
    }
    for (const QByteArray &entry : std::as_const(m_log))
        m_logLine(entry);
    // Without this, the next command line would pass these entries on again.
    m_log.clear();
    if (m_listener)
        m_listener(m_lineNumber, line, outcome);
}

} // namespace kez
