#include "linkrules.h"

namespace kez {

bool EndMarkerRecognizer::step(char c)
{
    if (state == 0) {
        if (c == '[')
            state = 1;
        return false;
    }
    if (state == 5) {
        if (c == ']')
            return true;
        state = 0;
        return false;
    }
    // A byte that breaks the match is not looked at again as the start of a new one.
    if (c == DumpRequest[state])
        ++state;
    else
        state = 0;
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

ReceivedText ReceiveFilter::take(QByteArrayView bytes, bool stopAtMarker)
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
        } else if (c == '\r' || (c == '\n' && !m_afterCr)) {
            received.shown += "\r\n";
        }
        m_afterCr = c == '\r';
        if (c == ')' || c == ']')
            received.echoSeen = true;
        if (m_marker.step(c)) {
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

TelnetReply::TelnetReply(QByteArray expected)
    : m_expected(std::move(expected)), m_fallback(m_expected.size() + 1, 0)
{
    for (qsizetype k = 2; k <= m_expected.size(); ++k) {
        int length = m_fallback[k - 1];
        while (length > 0 && m_expected[length] != m_expected[k - 1])
            length = m_fallback[length];
        if (m_expected[length] == m_expected[k - 1])
            ++length;
        m_fallback[k] = length;
    }
}

// Judged after every byte, so a match can only be new at the end of the reply.
TelnetReply::Verdict TelnetReply::add(char c)
{
    static constexpr QByteArrayView Error = "ERROR";
    while (m_matched > 0 && (m_matched == m_expected.size() || m_expected[m_matched] != c))
        m_matched = m_fallback[m_matched];
    if (m_matched < m_expected.size() && m_expected[m_matched] == c)
        ++m_matched;
    m_tail += c;
    if (m_tail.size() > Error.size())
        m_tail.remove(0, 1);
    if (m_matched == m_expected.size())
        return Acknowledged;
    // An "ERROR" that lies inside the part of the echo received so far is the line's own text.
    if (m_tail == Error && m_matched < Error.size())
        return Refused;
    return Waiting;
}

HostAddress parseHostAddress(const QString &text)
{
    const auto portOf = [](const QString &portText) {
        bool isNumber = !portText.isEmpty() && portText.size() <= 5;
        for (QChar c : portText)
            isNumber = isNumber && c >= u'0' && c <= u'9';
        return isNumber ? portText.toInt() : 0;
    };
    // "[v6-address]" or "[v6-address]:port"
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 1) {
            const QString host = text.mid(1, close - 1);
            if (close == text.size() - 1)
                return {host, 23, text};
            const int port = text.at(close + 1) == u':' ? portOf(text.mid(close + 2)) : 0;
            if (port >= 1 && port <= 65535)
                return {host, quint16(port), text};
        }
        return {text, 23, text};
    }
    const qsizetype colon = text.indexOf(u':');
    if (colon > 0 && text.indexOf(u':', colon + 1) < 0) {
        const int port = portOf(text.mid(colon + 1));
        if (port >= 1 && port <= 65535)
            return {text.left(colon), quint16(port), text};
    }
    return {text, 23, text};
}

} // namespace kez
