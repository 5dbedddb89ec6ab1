// SPDX-License-Identifier: GPL-3.0-or-later
#include "telnetreply.h"

namespace kez {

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

} // namespace kez
