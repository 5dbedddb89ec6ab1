// SPDX-License-Identifier: GPL-3.0-or-later
#include "telnettransfers.h"

namespace kez {

namespace {

// A single shot fires at most once per start(), and calling start() while it runs begins the full
// interval again. The download relies on that to push its silence limit back whenever bytes
// arrive.
void setUpTimer(QTimer &timer, int milliseconds)
{
    timer.setSingleShot(true);
    timer.setInterval(milliseconds);
}

// The link is IPv4 as units speak it; an address typed in IPv6 form is taken as such.
void connectTo(QTcpSocket &socket, const HostAddress &address)
{
    const bool v6 = address.host.contains(u':');
    socket.connectToHost(address.host, address.port, QIODevice::ReadWrite,
                         v6 ? QAbstractSocket::AnyIPProtocol : QAbstractSocket::IPv4Protocol);
}

// Brackets keep an IPv6 address apart from its port: "::1" with port 23 reads "[::1]:23".
QString connectionError(const HostAddress &address, const QString &error)
{
    return QObject::tr("cannot connect to %1: %2")
        .arg(address.host.contains(u':')
                 ? QStringLiteral("[%1]:%2").arg(address.host).arg(address.port)
                 : QStringLiteral("%1:%2").arg(address.host).arg(address.port),
             error);
}

QString connectionTimedOut(const HostAddress &address, int milliseconds)
{
    return connectionError(address,
                           QObject::tr("no answer in %1 seconds").arg(milliseconds / 1000));
}

} // namespace

// The handlers check the stage because Qt can report one close through both errorOccurred and
// disconnected; whichever comes second finds the transfer ended and does nothing.
TelnetDownload::TelnetDownload(HostAddress address, LinkTimings timings, QObject *parent)
    : Transfer(parent), m_address(std::move(address)), m_timings(timings)
{
    setUpTimer(m_responseTimer, m_timings.responseMs);
    setUpTimer(m_connectTimer, m_timings.connectMs);
    connect(&m_socket, &QTcpSocket::connected, this, &TelnetDownload::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &TelnetDownload::takeBytes);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_stage == Stage::Reading)
            end(Outcome::Closed); // a closed or failing connection ends the dump
        else if (m_stage == Stage::Connecting)
            end(Outcome::Failed, connectionError(m_address, m_socket.errorString()));
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_stage == Stage::Reading)
            end(Outcome::Closed);
    });
    connect(&m_connectTimer, &QTimer::timeout, this,
            [this] { end(Outcome::Failed, connectionTimedOut(m_address, m_timings.connectMs)); });
    // endsAtSilence() is asked first because it turns the silence into a normal end. Otherwise a
    // marker that was passed over means that no configuration came. The silence is stored before
    // end(), since listeners to finished() may read it.
    connect(&m_responseTimer, &QTimer::timeout, this, [this] {
        if (m_filter.endsAtSilence()) {
            end(Outcome::Completed);
            return;
        }
        emit lineLogged(noResponseLine(m_timings.responseMs));
        setSilence(m_timings.responseMs);
        end(m_filter.markerPassedOver() ? Outcome::NoConfiguration : Outcome::TimedOut);
    });
    // Unlike the response timer, this one is not restarted by incoming bytes, so a unit that keeps
    // trickling is still stopped.
    setUpTimer(m_deadlineTimer, m_timings.deadlineMs);
    connect(&m_deadlineTimer, &QTimer::timeout, this, [this] {
        setSilence(m_timings.deadlineMs);
        end(Outcome::TooSlow);
    });
}

QString TelnetDownload::target() const
{
    return QStringLiteral("host: ") + m_address.label();
}

// The stage leaves Idle before the connection is tried, because end() ignores calls made in Idle
// and an early error would be lost.
void TelnetDownload::start()
{
    emit statusChanged(QStringLiteral(" Importing from host: ") + m_address.label());
    m_stage = Stage::Connecting;
    m_connectTimer.start();
    connectTo(m_socket, m_address);
}

void TelnetDownload::cancel()
{
    end(Outcome::Cancelled);
}

// Both requests go out together, without waiting for an answer to "[]". The connect timer must
// stop here, or it would later end a running dump as a failed connection. The closing takeBytes()
// picks up bytes that takeBytes() ignored before the Reading stage.
void TelnetDownload::onConnected()
{
    m_connectTimer.stop();
    m_socket.write(HelloRequest.data(), HelloRequest.size());
    m_socket.write(DumpRequest.data(), DumpRequest.size());
    m_filter.resetMarker();
    m_stage = Stage::Reading;
    m_responseTimer.start();
    m_deadlineTimer.start();
    takeBytes();
}

void TelnetDownload::takeBytes()
{
    // Returning when nothing is available also keeps an empty call from restarting the silence
    // timer.
    if (m_stage != Stage::Reading || m_socket.bytesAvailable() == 0)
        return;
    m_responseTimer.start();
    // Never more than the bound, so a unit that talks without end costs no more memory.
    const QByteArray bytes = m_socket.read(MaxDumpBytes - m_raw.size());
    // The filter may consume less than it was given; the rest has already left the socket and is
    // dropped, so m_raw holds only consumed bytes.
    const ReceivedText text = m_filter.take(bytes, true);
    m_raw += bytes.left(text.consumed);
    setReceivedBytes(m_raw.size());
    m_text += text.shown;
    if (!text.shown.isEmpty())
        emit received(text.shown, text.lastBracket);
    // The marker is tested before the size, so a dump whose marker falls exactly on the bound
    // still completes. If a listener cancelled during these signals, the end() calls below do
    // nothing.
    emit progressed(m_raw.size(), 0);
    if (text.endMarker)
        end(Outcome::Completed);
    else if (m_raw.size() >= MaxDumpBytes)
        end(Outcome::TooLong);
}

// Every way out passes here, and the first one wins. Before start() the call has no effect, so
// cancelling an idle download emits nothing.
void TelnetDownload::end(Outcome outcome, const QString &errorText)
{
    if (m_stage == Stage::Ended || m_stage == Stage::Idle)
        return;
    if (outcome == Outcome::Closed) {
        takeBytes(); // what arrived before the close still counts
        // A unit that closes after a marker in its open last line ended its dump there.
        if (m_filter.endsAtSilence())
            outcome = Outcome::Completed;
    }
    // takeBytes() above can find the marker and call end() itself. That inner call has then
    // reported Completed, and the outer Closed must not follow it.
    if (m_stage == Stage::Ended)
        return;
    // Set before abort(), which can emit disconnected() at once; the handler then no longer sees
    // Reading.
    m_stage = Stage::Ended;
    m_responseTimer.stop();
    m_connectTimer.stop();
    m_deadlineTimer.stop();
    m_socket.abort();
    if (outcome == Outcome::Completed)
        emit statusChanged(QStringLiteral(" Import complete from host: ") + m_address.label());
    finish(outcome, errorText);
}

TelnetUpload::TelnetUpload(HostAddress address, QByteArrayList lines, LinkTimings timings,
                           QObject *parent)
    : LineUpload(std::move(lines), parent), m_address(std::move(address)), m_timings(timings)
{
    setUpTimer(m_responseTimer, m_timings.responseMs);
    setUpTimer(m_connectTimer, m_timings.connectMs);
    connect(&m_socket, &QTcpSocket::connected, this, &TelnetUpload::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &TelnetUpload::takeBytes);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_stage == Stage::Connecting)
            end(Outcome::Failed, connectionError(m_address, m_socket.errorString()));
        else
            onClosed();
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, &TelnetUpload::onClosed);
    connect(&m_connectTimer, &QTimer::timeout, this,
            [this] { end(Outcome::Failed, connectionTimedOut(m_address, m_timings.connectMs)); });
    // One timer serves two waits, and the stage tells which has run out. In the handshake, an echo
    // without an answer is reported apart from plain silence.
    connect(&m_responseTimer, &QTimer::timeout, this, [this] {
        if (m_stage == Stage::Handshake) {
            emit lineLogged(noResponseLine(m_timings.handshakeMs));
            setSilence(m_timings.handshakeMs);
            end(m_hello.echoed() ? Outcome::Echoed : Outcome::TimedOut);
            return;
        }
        emit lineLogged("Command Time out occured.  Aborting.");
        setSilence(m_timings.responseMs);
        end(Outcome::TimedOut);
    });
    setUpTimer(m_deadlineTimer, m_timings.uploadDeadlineMs);
    connect(&m_deadlineTimer, &QTimer::timeout, this, [this] {
        setSilence(m_timings.uploadDeadlineMs);
        end(Outcome::TooSlow);
    });
}

QString TelnetUpload::target() const
{
    return QStringLiteral("host: ") + m_address.label();
}

// A deadline of 0 means none, so its timer is not started: a zero interval would fire on the next
// turn of the event loop.
void TelnetUpload::start()
{
    m_stage = Stage::Connecting;
    m_connectTimer.start();
    if (m_timings.uploadDeadlineMs > 0)
        m_deadlineTimer.start();
    connectTo(m_socket, m_address);
}

// An acknowledgement that has already arrived still counts, so that the unit is said to
// hold exactly what it acknowledged; nothing more is sent.
void TelnetUpload::cancel()
{
    // Set before the bytes are read, so that takeReply() returns after an acknowledgement instead
    // of sending the next line. If those bytes hold a refusal, that outcome stands and the end()
    // below does nothing.
    m_cancelling = true;
    if (m_stage == Stage::Waiting)
        takeBytes();
    end(Outcome::Cancelled);
}

void TelnetUpload::onConnected()
{
    m_connectTimer.stop();
    m_stage = Stage::Pausing;
    QTimer::singleShot(m_timings.pauseMs, this, &TelnetUpload::sendHello);
}

// The pause cannot be stopped once begun, so the stage check drops a call that comes after the
// upload has ended. Bytes that came during the pause are still in m_pending and are searched for
// the answer too.
void TelnetUpload::sendHello()
{
    if (m_stage != Stage::Pausing)
        return;
    m_socket.write(HelloRequest.data(), HelloRequest.size());
    m_hello = {};
    m_stage = Stage::Handshake;
    m_responseTimer.setInterval(m_timings.handshakeMs);
    m_responseTimer.start();
    takeBytes();
}

// What came while nothing was asked acknowledges nothing.
void TelnetUpload::writeLine(const QByteArray &line, LineStart start)
{
    if (start == LineStart::AfterWait)
        m_pending.clear();
    m_reply = TelnetReply(expectedEcho(line));
    m_socket.write(line + '\n');
    m_stage = Stage::Waiting;
    // Sets the interval back from the handshake's. Arriving bytes do not restart this timer, so
    // the limit runs from the sending of the line.
    m_responseTimer.setInterval(m_timings.responseMs);
    m_responseTimer.start();
}

// With no line outstanding, a running response timer would end an idle connection as timed out.
void TelnetUpload::waitForMore()
{
    m_stage = Stage::Open;
    m_responseTimer.stop();
}

// The socket is emptied in every stage, but only Handshake and Waiting look at the bytes. During a
// pause they pile up in m_pending; in Open they are discarded.
void TelnetUpload::takeBytes()
{
    m_pending += m_socket.readAll();
    if (m_stage == Stage::Open)
        m_pending.clear();
    if (m_stage == Stage::Handshake)
        takeHandshake();
    if (m_stage == Stage::Waiting)
        takeReply();
}

// The bytes up to the answer to "[]" (HelloAnswer) are not shown.
void TelnetUpload::takeHandshake()
{
    // Ends as the index of the byte that completes the answer. With 8 bytes pending and the answer
    // complete at index 5, 6 are removed and 2 stay. m_hello keeps its progress between calls, so
    // an answer may be split over several reads.
    qsizetype answered = 0;
    while (answered < m_pending.size() && !m_hello.take(m_pending[answered]))
        ++answered;
    if (answered == m_pending.size()) {
        m_pending.clear(); // nothing before the answer is looked at again
        return;
    }
    m_pending.remove(0, answered + 1);
    m_responseTimer.stop();
    m_stage = Stage::Pausing;
    QTimer::singleShot(m_timings.pauseMs, this, [this] {
        if (m_stage != Stage::Pausing)
            return;
        sendFrom(0);
        takeBytes();
    });
}

// Each byte is judged on its own, so bytes after an acknowledgement belong to the next
// line's reply, as the unit meant them.
void TelnetUpload::takeReply()
{
    // Acknowledging can send the next line, wait for more or end the upload, so the stage is
    // checked again on each round. With 12 bytes pending and a verdict on the 7th, 7 are shown and
    // removed, and 5 are left for the next round.
    while (m_stage == Stage::Waiting && !m_pending.isEmpty()) {
        qsizetype taken = 0;
        TelnetReply::Verdict verdict = TelnetReply::Waiting;
        while (taken < m_pending.size() && verdict == TelnetReply::Waiting)
            verdict = m_reply.add(m_pending[taken++]);
        emit appended(m_pending.left(taken));
        m_pending.remove(0, taken);
        if (verdict == TelnetReply::Refused) {
            emit lineLogged("Got ERROR response.  Aborting.");
            end(Outcome::Refused);
        } else if (verdict == TelnetReply::Acknowledged) {
            acknowledgeCurrentLine();
            if (m_cancelling)
                return;
            sendNext();
        }
    }
}

// A failure while connecting is left to the error handler, which names the address.
void TelnetUpload::onClosed()
{
    if (m_stage == Stage::Ended || m_stage == Stage::Connecting || m_stage == Stage::Idle)
        return;
    takeBytes(); // the unit's last words may still acknowledge the line
    if (m_stage == Stage::Ended)
        return;
    // A close without a socket error has no useful text of its own, so a fixed sentence stands in.
    QString error = m_socket.errorString();
    if (m_socket.error() == QAbstractSocket::UnknownSocketError || error.isEmpty())
        error = tr("The remote host closed the connection");
    end(Outcome::Closed, error);
}

void TelnetUpload::end(Outcome outcome, const QString &errorText)
{
    if (m_stage == Stage::Ended || m_stage == Stage::Idle)
        return;
    // Read before the stage is overwritten, as it decides how the socket is let go:
    // disconnectFromHost() first sends what is still buffered, while abort() drops it and suits a
    // connection never made or already closed.
    const bool connected = m_stage != Stage::Connecting;
    m_stage = Stage::Ended;
    m_responseTimer.stop();
    m_connectTimer.stop();
    m_deadlineTimer.stop();
    if (outcome == Outcome::Completed) {
        m_socket.disconnectFromHost();
        emit statusChanged(QStringLiteral(" Complete"));
    } else if (connected && outcome != Outcome::Closed) {
        m_socket.disconnectFromHost();
    } else {
        m_socket.abort();
    }
    finish(outcome, errorText);
}

} // namespace kez
