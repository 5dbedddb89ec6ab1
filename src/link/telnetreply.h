// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace kez {

/// The unit's reply to one uploaded line over telnet, judged after every byte. The line is
/// acknowledged when the reply holds the expected echo, and refused by an "ERROR" that is
/// not part of the echo arriving, so a name holding "ERROR" is still acknowledged.
class TelnetReply
{
public:
    enum Verdict
    {
        Waiting,
        Acknowledged,
        Refused
    };

    explicit TelnetReply(QByteArray expected = {});

    Verdict add(char c);

private:
    QByteArray m_expected;
    /// For each length k of a partial echo, the length of the longest proper end of those
    /// k bytes that also begins the echo (the Knuth-Morris-Pratt table).
    QList<int> m_fallback;
    int m_matched = 0; ///< the longest end of the reply that begins the echo
    QByteArray m_tail; ///< the last bytes of the reply, as long as "ERROR"
};

} // namespace kez
