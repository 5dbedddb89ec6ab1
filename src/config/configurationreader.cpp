#include "configurationreader.h"

namespace kez {

ConfigurationReader::ConfigurationReader(ConfigModel &model,
                                         std::function<void(const QByteArray &)> logLine)
    : m_model(model), m_logLine(std::move(logLine))
{}

void ConfigurationReader::feed(QByteArrayView piece)
{
    if (m_unfinished.isEmpty()) {
        m_unfinished = piece.sliced(scan(piece, 0)).toByteArray();
        return;
    }
    // The unfinished line holds no line end before its last byte: go on from there.
    const qsizetype from = m_unfinished.size() - 1;
    m_unfinished.append(piece);
    m_unfinished.remove(0, scan(m_unfinished, from));
}

qsizetype ConfigurationReader::scan(QByteArrayView text, qsizetype from)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    qsizetype at = from;
    while (at < size) {
        const char c = data[at];
        if (c != '\r' && c != '\n') {
            ++at;
            continue;
        }
        // A line end at the very end may be the first byte of a pair: wait for the next.
        if (at + 1 == size)
            break;
        readLine(text.sliced(start, at - start));
        const char pair = c == '\r' ? '\n' : '\r';
        at += data[at + 1] == pair ? 2 : 1;
        start = at;
    }
    return start;
}

void ConfigurationReader::finish()
{
    if (m_unfinished.isEmpty())
        return;
    QByteArrayView rest = m_unfinished;
    if (rest.endsWith('\r') || rest.endsWith('\n'))
        rest.chop(1);
    readLine(rest);
    m_unfinished.clear();
}

void ConfigurationReader::readLine(QByteArrayView line)
{
    ++m_lineNumber;
    if (line.isEmpty() || line.front() != '[')
        return;
    ++m_summary.commandLines;
    const LineOutcome outcome = readCommandLine(m_model, line, m_logLine ? &m_log : nullptr);
    if (m_listener)
        m_listener(m_lineNumber, line, outcome);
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
        ++m_summary.notHandled;
        break;
    }
    for (const QByteArray &entry : std::as_const(m_log))
        m_logLine(entry);
    m_log.clear();
}

} // namespace kez
