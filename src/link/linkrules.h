#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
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
    int state = 0;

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
    QByteArray shown;           ///< what the pane gains: printable bytes, CR LF for each line end
    qsizetype lastBracket = -1; ///< offset in `shown` of the last "[", or -1
    bool echoSeen = false;      ///< a ")" or "]" was among the bytes
    bool endMarker = false;     ///< the bytes completed the end marker
    qsizetype consumed = 0;     ///< bytes taken; fewer than given only after the marker
};

/// The character rule over a stream that arrives in batches, followed by the end-marker
/// step for every byte. Printable bytes are shown; a CR ends a line, and so does an LF that
/// does not follow a CR, both shown as CR LF; every other byte is dropped.
class ReceiveFilter
{
public:
    /// Takes `bytes` in order. With `stopAtMarker` the bytes after a completed marker are
    /// not taken.
    ReceivedText take(QByteArrayView bytes, bool stopAtMarker);
    /// Starts looking for the end marker afresh, as a new download does.
    void resetMarker() { m_marker = {}; }

private:
    EndMarkerRecognizer m_marker;
    bool m_afterCr = false;
};

/// A download that has not seen the end marker in this many bytes is given up: the largest
/// configuration is about 12 KiB, so a unit still sending past this is not sending one.
inline constexpr qint64 MaxDumpBytes = 256 * 1024;

/// The status text shown when a "[" arrives: the pane's line count before it, halved.
QString importingStatus(int paneLines, const QString &source);

/// Whether an upload sends this line: it holds a "[" and a "]" anywhere.
bool isCommandLine(QByteArrayView line);

/// The acknowledgement a unit gives to a command line: its text between parentheses in
/// place of the first and last character, "[VO1R-12]" giving "(VO1R-12)".
QByteArray expectedEcho(QByteArrayView line);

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

/// A unit's network address as typed: "name:port" or "[v6-address]:port" with a port from 1
/// to 65535 selects the port; any other text is the host, as typed, on the telnet port 23.
struct HostAddress
{
    QString host;
    quint16 port = 23;
    QString typed; ///< the text as the user gave it, for messages

    /// The host and, where one was given, its port, as the user typed them.
    QString label() const { return typed.isEmpty() ? host : typed; }
};
HostAddress parseHostAddress(const QString &text);

} // namespace kez
