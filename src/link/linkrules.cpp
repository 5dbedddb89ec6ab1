#include "linkrules.h"

namespace kez {

bool EndMarkerRecognizer::step(char c)
{
    if (EndMarkerState == 0) {
        if (c == '[')
            EndMarkerState = 1;
        return false;
    }
    if (EndMarkerState == 5) {
        if (c == ']')
            return true;
        EndMarkerState = 0;
        return false;
    }
    // A byte that breaks the match is not looked at again as the start of a new one.
    if (c == DumpRequest[EndMarkerState])
        ++EndMarkerState;
    else
        EndMarkerState = 0;
    return false;
}

void LineCount::add(QByteArrayView text)
{
    for (char c : text) {
        if (c == '\n' && m_afterCr) {
            m_afterCr = false;
            continue;
        }
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            ++m_ended;
            m_open = false;
        } else {
            m_open = true;
        }
    }
}

ReceivedText receiveBytes(QByteArrayView bytes, EndMarkerRecognizer &marker, bool stopAtMarker)
{
    ReceivedText received;
    received.shown.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        ++received.consumed;
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte <= 126) {
            if (c == '[')
                received.lastBracket = received.shown.size();
            received.shown += c;
        } else if (c == '\r') {
            received.shown += "\r\n";
        }
        if (c == ')' || c == ']')
            received.echoSeen = true;
        if (marker.step(c)) {
            received.endMarker = true;
            if (stopAtMarker)
                break;
        }
    }
    return received;
}

QString importingStatus(int paneLines, const QString &source)
{
    return QStringLiteral(" Importing %1%2").arg(paneLines / 2).arg(source);
}

bool isCommandLine(QByteArrayView line)
{
    return line.contains('[') && line.contains(']');
}

QByteArray expectedEcho(QByteArrayView line)
{
    const QByteArrayView inner =
        line.size() >= 2 ? line.sliced(1, line.size() - 2) : QByteArrayView();
    return '(' + inner.toByteArray() + ')';
}

// Judged after every byte, so a match can only be new at the end of the reply.
TelnetReply::Verdict TelnetReply::add(char c)
{
    m_text += c;
    if (m_text.endsWith("ERROR"))
        return Refused;
    if (m_text.endsWith(m_expected))
        return Acknowledged;
    return Waiting;
}

HostAddress parseHostAddress(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon > 0 && text.indexOf(u':', colon + 1) < 0) {
        const QString portText = text.mid(colon + 1);
        bool isNumber = !portText.isEmpty();
        for (QChar c : portText)
            isNumber = isNumber && c >= u'0' && c <= u'9';
        const int port = isNumber && portText.size() <= 5 ? portText.toInt() : 0;
        if (port >= 1 && port <= 65535)
            return {text.left(colon), quint16(port)};
    }
    return {text, 23};
}

} // namespace kez
