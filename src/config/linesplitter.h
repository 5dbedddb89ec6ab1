// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace kez {

/// The lines of a text that may arrive in pieces, by the reader's rule: CR LF, CR, LF and
/// LF CR each end one line, also when a piece ends between the two bytes of a pair. Only
/// the unfinished last line is kept.
class LineSplitter
{
public:
    /// Hands `handleLine` every line that `piece` completes, empty lines included.
    template<typename Handler> void feed(QByteArrayView piece, Handler &&handleLine)
    {
        if (m_unfinished.isEmpty()) {
            m_unfinished = piece.sliced(scan(piece, 0, handleLine)).toByteArray();
            return;
        }
        // The unfinished line holds no line end before its last byte: go on from there.
        const qsizetype from = m_unfinished.size() - 1;
        m_unfinished.append(piece);
        m_unfinished.remove(0, scan(m_unfinished, from, handleLine));
    }

    /// Hands on the last line, which needs no line end; a text that ended with a line end
    /// has no empty last line.
    template<typename Handler> void finish(Handler &&handleLine)
    {
        if (m_unfinished.isEmpty())
            return;
        QByteArrayView rest = m_unfinished;
        if (rest.endsWith('\r') || rest.endsWith('\n'))
            rest.chop(1);
        handleLine(rest);
        m_unfinished.clear();
    }

private:
    /// Hands on the whole lines of `text`, looking for line ends from `from` on; returns
    /// where the unfinished last line starts.
    template<typename Handler>
    static qsizetype scan(QByteArrayView text, qsizetype from, Handler &handleLine)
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
            handleLine(text.sliced(start, at - start));
            const char pair = c == '\r' ? '\n' : '\r';
            at += data[at + 1] == pair ? 2 : 1;
            start = at;
        }
        return start;
    }

    QByteArray m_unfinished;
};

/// Hands `handleLine` each line of a whole text, by LineSplitter's rule.
template<typename Handler> void forEachLine(QByteArrayView text, Handler &&handleLine)
{
    LineSplitter lines;
    lines.feed(text, handleLine);
    lines.finish(handleLine);
}

} // namespace kez
