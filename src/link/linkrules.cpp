// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkrules.h"

#include <algorithm>
#include <utility>

namespace kez {

// Builds the status and log texts, picks the lines an upload sends and judges the unit's answers;
// only HelloAnswer keeps state between calls.
QString importingStatus(int paneLines, const QString &source)
{
    return QStringLiteral(" Importing %1%2").arg(paneLines / 2).arg(source);
}

QByteArray noResponseLine(int silenceMs)
{
    // Rounded down, but at least 1: 30000 ms gives 30, and 1500 ms and 400 ms both give 1.
    const int seconds = std::max(silenceMs / 1000, 1);
    return "Breaking; no response in " + QByteArray::number(seconds) +
           (seconds == 1 ? " second" : " seconds");
}

bool isCommandLine(QByteArrayView line)
{
    return line.contains('[') && line.contains(']');
}

bool HelloAnswer::take(char c)
{
    // Stored on every call, so a "[]" split between two batches is still recognised.
    const char previous = std::exchange(m_previous, c);
    if (c == '(')
        m_opened = true;
    else if (!m_opened && previous == '[' && c == ']')
        m_echoed = true;
    return m_opened && (c == ')' || c == ']');
}

QByteArray expectedEcho(QByteArrayView line)
{
    // A line of fewer than two characters has no inner text and gives "()".
    const QByteArrayView inner =
        line.size() >= 2 ? line.sliced(1, line.size() - 2) : QByteArrayView();
    return '(' + inner.toByteArray() + ')';
}

} // namespace kez
