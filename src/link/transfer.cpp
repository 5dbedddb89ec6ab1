// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer.h"

#include "linkrules.h"

namespace kez {

// Only the first outcome counts. It is stored before the signal, so listeners can read it.
void Transfer::finish(Outcome outcome, const QString &errorText)
{
    if (m_outcome != Outcome::Running)
        return;
    m_outcome = outcome;
    m_errorText = errorText;
    emit finished();
}

void Transfer::acknowledgeCurrentLine()
{
    m_acknowledgedLine = m_currentLine;
    ++m_acknowledgedCount;
    emit lineAcknowledged(m_currentText);
}

// A `from` at or past the end gives -1.
int Transfer::nextCommandLine(const QByteArrayList &lines, int from)
{
    for (int index = from; index < lines.size(); ++index) {
        if (isCommandLine(lines[index]))
            return index;
    }
    return -1;
}

QByteArray Transfer::announceLine(const QByteArrayList &lines, int index)
{
    const QByteArray &line = lines[index];
    m_currentLine = index + 1;
    m_currentText = line;
    emit statusChanged(QStringLiteral(" Sending line %1 of %2").arg(index + 1).arg(lines.size()));
    emit progressed(index + 1, lines.size());
    emit lineLogged("Sending: " + line);
    const QByteArray echo = expectedEcho(line);
    emit lineLogged("Waiting for: " + echo);
    return echo;
}

} // namespace kez
