// SPDX-License-Identifier: GPL-3.0-or-later
#include "serialtransfers.h"

#include "linkrules.h"
#include "seriallink.h"

namespace kez {

namespace {

// Runs a download and an upload over a SerialLink as stages driven by the link's signals and by
// timers. A download sends its request, then reads until a marker, a silence, the deadline or too
// many bytes ends it. An upload pauses, sends "[]", pauses again once that is answered, then sends
// one line per acknowledgement. Both finish through their own end(), which acts once and stops the
// timers before it reports the outcome.
QString serialTarget(const SerialLink &link)
{
    return QStringLiteral("serial port: ") + link.portName();
}

} // namespace

SerialDownload::SerialDownload(SerialLink &link, LinkTimings timings, QObject *parent)
    : Transfer(parent), m_link(link), m_timings(timings)
{
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setInterval(timings.serialQuietMs);
    connect(&m_quietTimer, &QTimer::timeout, this, [this] {
        // A marker inside an open text line ends the dump only when nothing follows it, so here
        // the silence is a success, not a timeout.
        if (m_link.dumpEndsAtSilence()) {
            end(Outcome::Completed);
            return;
        }
        setSilence(m_timings.serialQuietMs);
        // A marker that was passed over shows that something came back, but no configuration line
        // before it; that is told apart from plain silence.
        end(m_link.markerPassedOver() ? Outcome::NoConfiguration : Outcome::TimedOut);
    });
    m_deadlineTimer.setSingleShot(true);
    m_deadlineTimer.setInterval(timings.deadlineMs);
    connect(&m_deadlineTimer, &QTimer::timeout, this, [this] {
        setSilence(m_timings.deadlineMs);
        end(Outcome::TooSlow);
    });
    connect(&m_link, &SerialLink::received, this,
            [this](const QByteArray &shown, qsizetype lastBracket) {
                // The link emits this for whatever the port receives, so text that arrives before
                // start() or after the end is ignored.
                if (m_stage == Stage::Reading)
                    emit received(shown, lastBracket);
            });
    connect(&m_link, &SerialLink::bytesArrived, this, [this](qint64 count) {
        if (m_stage != Stage::Reading)
            return;
        m_received += count;
        setReceivedBytes(m_received);
        emit progressed(m_received, 0);
        // Restarted by each batch, so it measures silence; the deadline timer is started once and
        // bounds the whole download.
        m_quietTimer.start();
        // The marker, when it came in this batch, is told right after; only a batch
        // without it can overrun.
        if (m_received >= MaxDumpBytes && !m_link.dumpComplete())
            end(Outcome::TooLong);
    });
    // The link emits this after received() for the same batch, so the last text has been passed on
    // before the download ends.
    connect(&m_link, &SerialLink::dumpCompleted, this, [this] {
        if (m_stage == Stage::Reading)
            end(Outcome::Completed);
    });
    connect(&m_link, &SerialLink::lost, this,
            [this] { end(Outcome::DeviceLost, m_link.device()); });
}

QString SerialDownload::target() const
{
    return serialTarget(m_link);
}

void SerialDownload::start()
{
    // Must come before the request is sent: it empties the receive buffer and would otherwise
    // discard the start of the answer.
    m_link.beginDownload();
    QString error;
    m_stage = Stage::Reading;
    if (!m_link.send(DumpRequest, error)) {
        end(Outcome::Failed, error);
        return;
    }
    m_quietTimer.start();
    m_deadlineTimer.start();
}

void SerialDownload::cancel()
{
    end(Outcome::Cancelled);
}

void SerialDownload::end(Outcome outcome, const QString &errorText)
{
    if (m_stage == Stage::Ended)
        return;
    // Set before any signal goes out, so a slot that calls cancel() in response finds the transfer
    // ended and changes nothing.
    m_stage = Stage::Ended;
    m_quietTimer.stop();
    m_deadlineTimer.stop();
    if (outcome == Outcome::Completed)
        emit statusChanged(QStringLiteral(" Import complete from serial port: ") + m_link.device());
    finish(outcome, errorText);
}

SerialUpload::SerialUpload(SerialLink &link, QByteArrayList lines, LinkTimings timings,
                           QObject *parent)
    : LineUpload(std::move(lines), parent), m_link(link), m_timings(timings)
{
    // One timer serves the handshake and the lines; its interval is set anew before each start.
    m_responseTimer.setSingleShot(true);
    connect(&m_responseTimer, &QTimer::timeout, this, [this] {
        if (m_stage == Stage::Handshake) {
            emit lineLogged(noResponseLine(m_timings.handshakeMs));
            setSilence(m_timings.handshakeMs);
            // A "[]" that came back before any "(" points to a looped or echoing line rather than
            // a silent unit.
            end(m_link.helloEchoed() ? Outcome::Echoed : Outcome::TimedOut);
            return;
        }
        emit lineLogged(noResponseLine(m_timings.responseMs));
        setSilence(m_timings.responseMs);
        end(Outcome::TimedOut);
    });
    m_deadlineTimer.setSingleShot(true);
    m_deadlineTimer.setInterval(m_timings.uploadDeadlineMs);
    connect(&m_deadlineTimer, &QTimer::timeout, this, [this] {
        setSilence(m_timings.uploadDeadlineMs);
        end(Outcome::TooSlow);
    });
    connect(&m_link, &SerialLink::echoArrived, this, [this] {
        // The signal comes for any ")" or "]", so the link is asked whether the answer is
        // complete: an echoed "[]" leaves the upload in the handshake.
        if (m_stage == Stage::Handshake && m_link.helloAnswered()) {
            m_responseTimer.stop();
            m_stage = Stage::Pausing;
            QTimer::singleShot(m_timings.pauseMs, this, [this] {
                // The upload may have been cancelled or lost its device during the pause.
                if (m_stage == Stage::Pausing)
                    sendFrom(0);
            });
        } else if (m_stage == Stage::Waiting && m_link.echoSeen()) {
            // Any ")" or "]" since beginLine() acknowledges the line; the text before it is not
            // compared with what was sent.
            acknowledgeCurrentLine();
            sendNext();
        }
    });
    connect(&m_link, &SerialLink::lost, this,
            [this] { end(Outcome::DeviceLost, m_link.device()); });
}

QString SerialUpload::target() const
{
    return serialTarget(m_link);
}

void SerialUpload::start()
{
    // Pausing covers the wait before the handshake and the one after it.
    m_stage = Stage::Pausing;
    // Zero or less leaves the upload without an overall limit.
    if (m_timings.uploadDeadlineMs > 0)
        m_deadlineTimer.start();
    QTimer::singleShot(m_timings.pauseMs, this, [this] {
        if (m_stage != Stage::Pausing)
            return;
        if (m_link.isOpen())
            sendHello();
        else
            end(Outcome::Failed, tr("the serial port is not open"));
    });
}

// What waits in the port answers nothing: it is discarded first.
void SerialUpload::sendHello()
{
    m_link.beginHello();
    m_stage = Stage::Handshake;
    m_responseTimer.setInterval(m_timings.handshakeMs);
    m_responseTimer.start();
    QString error;
    if (!m_link.send(HelloRequest, error))
        end(Outcome::Failed, error);
}

void SerialUpload::cancel()
{
    end(Outcome::Cancelled);
}

// The first line, and the first after a wait, begin with what waits in the port discarded:
// it acknowledges nothing.
void SerialUpload::writeLine(const QByteArray &line, LineStart start)
{
    // Also forgets the echo seen for the previous line, which would otherwise acknowledge this
    // one; so it has to precede the send.
    m_link.beginLine(start != LineStart::Next);
    m_stage = Stage::Waiting;
    m_responseTimer.setInterval(m_timings.responseMs);
    // Started before the send; when that fails, end() stops it again.
    m_responseTimer.start();
    QString error;
    if (!m_link.send(line, error))
        end(Outcome::Failed, error);
}

void SerialUpload::waitForMore()
{
    // In this stage incoming brackets are ignored and no response is due; the overall deadline,
    // when set, keeps running.
    m_stage = Stage::Open;
    m_responseTimer.stop();
}

void SerialUpload::end(Outcome outcome, const QString &errorText)
{
    if (m_stage == Stage::Ended)
        return;
    // As in the download, set first so that a call to end() from a slot does nothing.
    m_stage = Stage::Ended;
    m_responseTimer.stop();
    m_deadlineTimer.stop();
    if (outcome == Outcome::Completed)
        emit statusChanged(QStringLiteral(" Complete"));
    finish(outcome, errorText);
}

} // namespace kez
