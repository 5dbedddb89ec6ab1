// SPDX-License-Identifier: GPL-3.0-or-later
#include "receivefilter.h"

#include "linkrules.h"

namespace kez {

ReceivedText ReceiveFilter::take(QByteArrayView bytes, bool forDownload)
{
    ReceivedText received;
    received.shown.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        ++received.consumed;
        const bool endsLine = m_lineEnds.take(c) == LinkLineEnds::Byte::LineEnd;
        const bool holding = forDownload && m_dumpEnd.endsAtSilence();
        QByteArray &out = holding ? m_heldBack : received.shown;
        if (isShownByte(c)) {
            if (c == '[' && !holding)
                received.lastBracket = received.shown.size();
            out += c;
        } else if (endsLine) {
            out += "\r\n";
        }
        if (c == ')' || c == ']')
            received.echoSeen = true;
        const DumpEndRecognizer::Verdict verdict = m_dumpEnd.step(c);
        if (verdict == DumpEndRecognizer::Verdict::End) {
            received.endMarker = true;
            if (forDownload)
                break;
        }
        // What was held back belongs to the dump after all: the line ended, or a later
        // marker on it is now the one that may end the dump.
        if (!m_heldBack.isEmpty() &&
            (!m_dumpEnd.endsAtSilence() || verdict == DumpEndRecognizer::Verdict::EndIfSilent)) {
            const qsizetype bracket = m_heldBack.lastIndexOf('[');
            if (bracket >= 0)
                received.lastBracket = received.shown.size() + bracket;
            received.shown += m_heldBack;
            m_heldBack.clear();
        }
    }
    return received;
}

} // namespace kez
