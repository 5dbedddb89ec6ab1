// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QString>

namespace kez {

/// How long a transfer waits. The unit's answers are bounded by `responseMs`; the rest are
/// the fixed pauses and bounds of the link. Tests shorten them.
struct LinkTimings
{
    int responseMs = 30000;   ///< silence that ends a download or gives up a line
    int handshakeMs = 30000;  ///< wait for the answer to "[]" before an upload
    int serialQuietMs = 5000; ///< silence that ends a serial download without its marker
    int pauseMs = 100;        ///< pause after connecting and after the handshake
    int connectMs = 120000;   ///< limit for a telnet connection attempt
    /// Limit for a whole download, however steadily the unit trickles: a dump at 9600 baud
    /// takes about 13 s.
    int deadlineMs = 120000;
    /// Limit for a whole upload, from its start to the last line's acknowledgement however
    /// steadily the unit acknowledges; 0 for none (the window's, and kezctl's unless
    /// --deadline).
    int uploadDeadlineMs = 0;
};

/// One download or upload in progress. It runs on the event loop: it starts with start()
/// and reports through signals until finished().
class Transfer : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Running,
        Completed,  ///< the download's end marker came, or every line was acknowledged
        Refused,    ///< the unit answered a line with "ERROR"
        TimedOut,   ///< the unit stayed silent
        NoConfiguration, ///< a download's silence came with nothing but an end marker before it
        Closed,     ///< the unit closed the connection before the transfer ended
        TooLong,    ///< a download brought MaxDumpBytes without the end marker
        TooSlow,    ///< a transfer had not ended by its deadline
        Echoed,     ///< an upload's "[]" came back as sent and nothing answered it
        DeviceLost, ///< the serial device went away
        Cancelled,  ///< the user stopped it
        Failed,     ///< the link could not be used; errorText() says why
    };
    Q_ENUM(Outcome)

    enum class Direction
    {
        Download,
        Upload,
    };

    using QObject::QObject;

    virtual void start() = 0;
    /// Ends the transfer at once with the Cancelled outcome; nothing more is sent.
    virtual void cancel() = 0;
    virtual Direction direction() const = 0;
    /// Where the transfer goes, as the user named it: "host: 10.0.0.5:2323" or
    /// "serial port: ttyUSB0".
    virtual QString target() const = 0;
    /// Whether it runs over a serial line rather than telnet.
    virtual bool overSerial() const { return false; }

    /// For an upload: once every line is acknowledged it stays connected, waiting for more
    /// (live tuning), until close().
    void setKeepOpen(bool keep) { m_keepOpen = keep; }
    bool keepsOpen() const { return m_keepOpen; }
    /// For an upload that keeps open: more lines to send after the ones it has.
    virtual void addLines(const QByteArrayList &lines) { Q_UNUSED(lines); }
    /// For an upload that keeps open: ends it as completed once its lines are acknowledged.
    virtual void close() {}

    Outcome outcome() const { return m_outcome; }
    /// The link's or the system's own words for a Failed or Closed outcome; for DeviceLost,
    /// the device.
    QString errorText() const { return m_errorText; }
    /// For an upload: the number (counted from 1, blank lines included) and the text of
    /// the line that was being sent when it ended; 0 before the first line.
    int currentLine() const { return m_currentLine; }
    QByteArray currentText() const { return m_currentText; }
    /// For an upload: the number of the last line the unit acknowledged (counted as
    /// currentLine()); 0 before the first acknowledgement.
    int acknowledgedLine() const { return m_acknowledgedLine; }
    /// For an upload: how many lines the unit acknowledged.
    int acknowledgedCount() const { return m_acknowledgedCount; }
    /// For an upload: the number of lines, blank lines included.
    int lineCount() const { return m_lineCount; }
    /// For a TimedOut outcome: the silence that ended it; for TooSlow, the deadline.
    int silenceMs() const { return m_silenceMs; }
    /// For a download: the bytes the unit sent.
    qint64 receivedBytes() const { return m_receivedBytes; }

signals:
    /// Received bytes under the character rule (ReceiveFilter), for the configuration pane. `lastBracket`
    /// is the offset of the last "[" in `shown`, -1 without one.
    void received(const QByteArray &shown, qsizetype lastBracket);
    /// Bytes for the end of the configuration pane, exactly as the unit sent them.
    void appended(const QByteArray &bytes);
    /// A whole line for the configuration pane's log.
    void lineLogged(const QByteArray &line);
    void statusChanged(const QString &text);
    /// `done` of `total`; a total of 0 means unknown (a download's bytes).
    void progressed(qint64 done, qint64 total);
    /// An upload's line was acknowledged by the unit.
    void lineAcknowledged(const QByteArray &line);
    /// An upload that keeps open has had every line acknowledged and waits for more.
    void idle();
    void finished();

protected:
    void finish(Outcome outcome, const QString &errorText = {});
    void setLineCount(int count) { m_lineCount = count; }
    void setSilence(int milliseconds) { m_silenceMs = milliseconds; }
    void setReceivedBytes(qint64 count) { m_receivedBytes = count; }
    /// The unit acknowledged the current line.
    void acknowledgeCurrentLine();
    /// The position of the first line at or after `from` that an upload sends, or -1 when
    /// none is left.
    static int nextCommandLine(const QByteArrayList &lines, int from);
    /// Makes line `index` (counted from 0) of `lines` the current one and tells it: status,
    /// progress, and "Sending: " and "Waiting for: " in the log. Returns its expected echo.
    QByteArray announceLine(const QByteArrayList &lines, int index);

private:
    Outcome m_outcome = Outcome::Running;
    QString m_errorText;
    int m_currentLine = 0;
    int m_acknowledgedLine = 0;
    int m_acknowledgedCount = 0;
    QByteArray m_currentText;
    int m_lineCount = 0;
    int m_silenceMs = 0;
    qint64 m_receivedBytes = 0;
    bool m_keepOpen = false;
};

} // namespace kez
