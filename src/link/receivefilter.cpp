#include "receivefilter.h"

namespace kez {

ReceivedText ReceiveFilter::take(QByteArrayView bytes, bool stopAtMarker)
{
    ReceivedText received;
    received.shown.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        ++received.consumed;
        const auto byte = static_cast<unsigned char>(c);
        const bool endsLine = m_lineEnds.take(c) == LinkLineEnds::Byte::LineEnd;
        if (byte >= 32 && byte <= 126) {
            if (c == '[')
                received.lastBracket = received.shown.size();
            received.shown += c;
        } else if (endsLine) {
            received.shown += "\r\n";
        }
        if (c == ')' || c == ']')
            received.echoSeen = true;
        if (m_dumpEnd.step(c)) {
            received.endMarker = true;
            if (stopAtMarker)
                break;
        }
    }
    return received;
}

} // namespace kez
