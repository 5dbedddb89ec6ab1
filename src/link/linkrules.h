#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kez {

/// The request for a unit's configuration, and the marker that ends the unit's answer.
inline constexpr QByteArrayView DumpRequest = "[QXSB]";
/// Sent before an upload and before a telnet download; the unit answers "()".
inline constexpr QByteArrayView HelloRequest = "[]";

/// Recognises the end marker "[QXSB]" in a received stream, one byte at a time.
struct EndMarkerRecognizer
{
    /// How many bytes of the marker have been seen, 0 to 5. Not reset after a match.
    int EndMarkerState = 0;

    /// Takes the next byte; true when it completes the marker.
    bool step(char c);
};

/// Counts the lines of a text as the configuration pane shows them: a CR, an LF or a
/// CR LF pair ends a line, and text after the last line end is one more line.
class LineCount
{
public:
    void add(QByteArrayView text);
    void clear() { *this = {}; }
    int lines() const { return m_ended + (m_open ? 1 : 0); }
    /// Whether the text ends with a line end (or is empty).
    bool atLineStart() const { return !m_open; }

private:
    int m_ended = 0;
    bool m_open = false;
    bool m_afterCr = false;
};

/// What a batch of received bytes gives under the character rule.
struct ReceivedText
{
    QByteArray shown;           ///< what the pane gains: printable bytes, CR LF for each CR
    qsizetype lastBracket = -1; ///< offset in `shown` of the last "[", or -1
    bool echoSeen = false;      ///< a ")" or "]" was among the bytes
    bool endMarker = false;     ///< the bytes completed the end marker
    qsizetype consumed = 0;     ///< bytes taken; fewer than given only after the marker
};

/// Applies the character rule and the end-marker step to `bytes`, in order. With
/// `stopAtMarker` the bytes after a completed marker are not taken.
ReceivedText receiveBytes(QByteArrayView bytes, EndMarkerRecognizer &marker, bool stopAtMarker);

/// The status text shown when a "[" arrives: the pane's line count before it, halved.
QString importingStatus(int paneLines, const QString &source);

/// Whether an upload sends this line: it holds a "[" and a "]" anywhere.
bool isCommandLine(QByteArrayView line);

/// The acknowledgement a unit gives to a command line: its text between parentheses in
/// place of the first and last character, "[VO1R-12]" giving "(VO1R-12)".
QByteArray expectedEcho(QByteArrayView line);

/// The unit's reply to one uploaded line over telnet, judged after every byte: a reply
/// holding "ERROR" refuses the line, else one holding the expected echo acknowledges it.
class TelnetReply
{
public:
    enum Verdict
    {
        Waiting,
        Acknowledged,
        Refused
    };

    explicit TelnetReply(QByteArray expected = {}) : m_expected(std::move(expected)) {}

    Verdict add(char c);
    const QByteArray &text() const { return m_text; }

private:
    QByteArray m_expected;
    QByteArray m_text;
};

/// A unit's network address as typed: "name:port" with a port from 1 to 65535 selects the
/// port; any other text is the host, as typed, on the telnet port 23.
struct HostAddress
{
    QString host;
    quint16 port = 23;
};
HostAddress parseHostAddress(const QString &text);

} // namespace kez
