#include "telnettransfers.h"

#include <algorithm>

namespace kez {

namespace {

const QByteArray TimedOutLine = "Breaking; no response in 30 seconds";

void setUpTimer(QTimer &timer, int milliseconds)
{
    timer.setSingleShot(true);
    timer.setInterval(milliseconds);
}

} // namespace

TelnetDownload::TelnetDownload(HostAddress address, LinkTimings timings, QObject *parent)
    : Transfer(parent), m_address(std::move(address)), m_timings(timings)
{
    setUpTimer(m_responseTimer, m_timings.responseMs);
    setUpTimer(m_connectTimer, m_timings.connectMs);
    connect(&m_socket, &QTcpSocket::connected, this, &TelnetDownload::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &TelnetDownload::takeBytes);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_reading)
            endReading(Outcome::Closed); // a closed or failing connection ends the dump
        else
            finish(Outcome::Failed, m_socket.errorString());
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_reading)
            endReading(Outcome::Closed);
    });
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        m_socket.abort();
        finish(Outcome::Failed, tr("Connection to %1 timed out").arg(m_address.host));
    });
    connect(&m_responseTimer, &QTimer::timeout, this, [this] {
        emit lineLogged(TimedOutLine);
        endReading(Outcome::TimedOut);
    });
}

QString TelnetDownload::sourceLabel() const
{
    return QStringLiteral(" lines from host: ") + m_address.host;
}

void TelnetDownload::start()
{
    emit statusChanged(QStringLiteral(" Importing from host: ") + m_address.host);
    m_connectTimer.start();
    m_socket.connectToHost(m_address.host, m_address.port, QIODevice::ReadWrite,
                           QAbstractSocket::IPv4Protocol);
}

void TelnetDownload::onConnected()
{
    m_connectTimer.stop();
    m_socket.write(HelloRequest.data(), HelloRequest.size());
    m_socket.write(DumpRequest.data(), DumpRequest.size());
    m_marker.EndMarkerState = 0;
    m_reading = true;
    m_responseTimer.start();
    takeBytes();
}

void TelnetDownload::takeBytes()
{
    if (!m_reading || m_socket.bytesAvailable() == 0)
        return;
    m_responseTimer.start();
    const QByteArray bytes = m_socket.readAll();
    const ReceivedText text = receiveBytes(bytes, m_marker, true);
    m_raw += bytes.left(text.consumed);
    m_text += text.shown;
    if (!text.shown.isEmpty())
        emit received(text.shown, text.lastBracket);
    emit progressed(m_raw.size(), 0);
    if (text.endMarker)
        endReading(Outcome::Completed);
}

void TelnetDownload::endReading(Outcome outcome)
{
    if (!m_reading)
        return;
    if (outcome == Outcome::Closed)
        takeBytes(); // what arrived before the close still counts
    if (!m_reading)
        return;
    m_reading = false;
    m_responseTimer.stop();
    m_socket.abort();
    emit statusChanged(QStringLiteral(" Import complete from host: ") + m_address.host);
    finish(outcome);
}

TelnetUpload::TelnetUpload(HostAddress address, QByteArrayList lines, LinkTimings timings,
                           QObject *parent)
    : Transfer(parent), m_address(std::move(address)), m_lines(std::move(lines)), m_timings(timings)
{
    setUpTimer(m_responseTimer, m_timings.responseMs);
    setUpTimer(m_connectTimer, m_timings.connectMs);
    connect(&m_socket, &QTcpSocket::connected, this, &TelnetUpload::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &TelnetUpload::takeBytes);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_stage == Stage::Connecting)
            finish(Outcome::Failed, m_socket.errorString());
        else
            onClosed();
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, &TelnetUpload::onClosed);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        m_socket.abort();
        m_stage = Stage::Ended;
        finish(Outcome::Failed, tr("Connection to %1 timed out").arg(m_address.host));
    });
    connect(&m_responseTimer, &QTimer::timeout, this, [this] {
        if (m_stage == Stage::Handshake) {
            emit lineLogged(TimedOutLine);
        } else {
            emit lineLogged("Command Time out occured.  Aborting.");
        }
        end(Outcome::TimedOut);
    });
}

void TelnetUpload::start()
{
    m_connectTimer.start();
    m_socket.connectToHost(m_address.host, m_address.port, QIODevice::ReadWrite,
                           QAbstractSocket::IPv4Protocol);
}

void TelnetUpload::onConnected()
{
    m_connectTimer.stop();
    m_stage = Stage::Pausing;
    QTimer::singleShot(m_timings.pauseMs, this, &TelnetUpload::sendHello);
}

void TelnetUpload::sendHello()
{
    if (m_stage != Stage::Pausing)
        return;
    m_socket.write(HelloRequest.data(), HelloRequest.size());
    m_stage = Stage::Handshake;
    m_responseTimer.setInterval(m_timings.handshakeMs);
    m_responseTimer.start();
    takeBytes();
}

void TelnetUpload::sendLine(int from)
{
    m_index = nextCommandLine(m_lines, from);
    if (m_index < 0) {
        end(Outcome::Completed);
        return;
    }
    m_reply = TelnetReply(announceLine(m_lines, m_index));
    m_socket.write(m_lines[m_index] + '\n');
    m_stage = Stage::Waiting;
    m_responseTimer.setInterval(m_timings.responseMs);
    m_responseTimer.start();
}

void TelnetUpload::takeBytes()
{
    m_pending += m_socket.readAll();
    if (m_stage == Stage::Handshake)
        takeHandshake();
    if (m_stage == Stage::Waiting)
        takeReply();
}

// The bytes up to the first ")" or "]" answer "[]" and are not shown.
void TelnetUpload::takeHandshake()
{
    const auto close = std::find_if(m_pending.cbegin(), m_pending.cend(),
                                    [](char c) { return c == ')' || c == ']'; });
    if (close == m_pending.cend())
        return;
    m_pending.remove(0, close - m_pending.cbegin() + 1);
    m_responseTimer.stop();
    m_stage = Stage::Pausing;
    QTimer::singleShot(m_timings.pauseMs, this, [this] {
        if (m_stage != Stage::Pausing)
            return;
        sendLine(0);
        takeBytes();
    });
}

// Each byte is judged on its own, so bytes after an acknowledgement belong to the next
// line's reply, as the unit meant them.
void TelnetUpload::takeReply()
{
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
            sendLine(m_index + 1);
        }
    }
}

void TelnetUpload::onClosed()
{
    if (m_stage == Stage::Ended || m_stage == Stage::Connecting)
        return;
    takeBytes(); // the unit's last words may still acknowledge the line
    if (m_stage == Stage::Ended)
        return;
    QString error = m_socket.errorString();
    if (m_socket.error() == QAbstractSocket::UnknownSocketError || error.isEmpty())
        error = tr("The remote host closed the connection");
    m_stage = Stage::Ended;
    m_responseTimer.stop();
    m_socket.abort();
    finish(Outcome::Closed, error);
}

void TelnetUpload::end(Outcome outcome, const QString &errorText)
{
    if (m_stage == Stage::Ended)
        return;
    m_stage = Stage::Ended;
    m_responseTimer.stop();
    m_socket.disconnectFromHost();
    emit statusChanged(QStringLiteral(" Complete"));
    finish(outcome, errorText);
}

} // namespace kez
