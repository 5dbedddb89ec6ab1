// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace kez {

/// The request for a unit's configuration, and the marker that ends the unit's answer.
inline constexpr QByteArrayView DumpRequest = "[QXSB]";
/// Sent before an upload (over either link) and before a telnet download; the unit answers
/// "()".
inline constexpr QByteArrayView HelloRequest = "[]";

/// Whether the character rule shows a received byte: printable ASCII and the 8-bit bytes
/// of names written in Latin-1 ("K\xfcche"). Line ends are shown as line ends; every other
/// control byte is dropped.
inline bool isShownByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 32 && byte != 127);
}

/// The status text shown when a "[" arrives: the pane's line count before it, halved.
QString importingStatus(int paneLines, const QString &source);

/// The line a transfer logs when the unit stayed silent for `silenceMs`: "Breaking; no
/// response in 30 seconds" at the usual 30 seconds, and the silence waited for otherwise.
QByteArray noResponseLine(int silenceMs);

/// Whether an upload sends this line: it holds a "[" and a "]" anywhere.
bool isCommandLine(QByteArrayView line);

/// The answer to "[]" before an upload, judged byte by byte. A unit answers "()": the
/// answer ends at the first ")" or "]" after a "(". A ")" or "]" before any "(" answers
/// nothing, and a "[]" there is the request coming back as it was sent, from a line looped
/// back or echoing (echoed()).
class HelloAnswer
{
public:
    /// Takes the next byte; true when it completes the answer.
    bool take(char c);
    /// "[]" came back before any "(" (see above).
    bool echoed() const { return m_echoed; }

private:
    bool m_opened = false;
    bool m_echoed = false;
    char m_previous = 0;
};

/// The acknowledgement a unit gives to a command line: its text between parentheses in
/// place of the first and last character, "[VO1R-12]" giving "(VO1R-12)".
QByteArray expectedEcho(QByteArrayView line);

} // namespace kez
