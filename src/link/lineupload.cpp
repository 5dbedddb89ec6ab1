// SPDX-License-Identifier: GPL-3.0-or-later
#include "lineupload.h"

namespace kez {

// Walks a list of lines by index: sendFrom() hands the next command line to the link's
// writeLine(), and its acknowledgement leads back through sendNext(). With none left, the upload
// completes or parks in m_waitingForMore, from which addLines() or close() resumes it.
LineUpload::LineUpload(QByteArrayList lines, QObject *parent)
    : Transfer(parent), m_lines(std::move(lines))
{
    setLineCount(int(m_lines.size()));
}

void LineUpload::addLines(const QByteArrayList &lines)
{
    m_lines += lines;
    setLineCount(int(m_lines.size()));
    if (m_waitingForMore)
        sendFrom(m_next);
}

void LineUpload::close()
{
    m_closing = true;
    if (m_waitingForMore)
        complete();
}

void LineUpload::sendFrom(int from)
{
    const LineStart start = m_waitingForMore ? LineStart::AfterWait
                            : m_index < 0    ? LineStart::First
                                             : LineStart::Next;
    // Cleared only after `start` is worked out from it; from here on, added lines are just queued.
    m_waitingForMore = false;
    const int index = nextCommandLine(m_lines, from);
    if (index < 0) {
        m_next = int(m_lines.size());
        if (keepsOpen() && !m_closing) {
            // Set before idle() is emitted, because addLines() and close() called from a slot act
            // at once only when it is set.
            m_waitingForMore = true;
            waitForMore();
            emit idle();
        } else {
            complete();
        }
        return;
    }
    m_index = index;
    announceLine(m_lines, m_index);
    writeLine(m_lines[m_index], start);
}

} // namespace kez
