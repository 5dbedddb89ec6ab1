// SPDX-License-Identifier: GPL-3.0-or-later
#include "unitchannels.h"

#include <QSocketNotifier>
#include <QTcpSocket>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace kez::sim {

// Moves raw bytes between a simulated unit's session and a program, over a TCP socket or a
// pseudo-terminal. Received bytes go up through bytesReceived in whatever pieces they arrive, so
// framing is left to the receiver. TCP leaves buffering to the socket, while the terminal side
// keeps its own queue, drained by socket notifiers from the event loop. Both ways of closing end
// in closed(), on which the session deletes itself and, as its child, the channel.
TcpChannel::TcpChannel(QTcpSocket *socket, QObject *parent) : UnitChannel(parent), m_socket(socket)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this,
            [this] { emit bytesReceived(m_socket->readAll()); });
    connect(m_socket, &QTcpSocket::disconnected, this, &UnitChannel::closed);
}

void TcpChannel::write(const QByteArray &bytes)
{
    m_socket->write(bytes);
}

void TcpChannel::close()
{
    // Qt first sends what the socket still buffers; closed() follows only once the socket has
    // disconnected.
    m_socket->disconnectFromHost();
}

PtyChannel *PtyChannel::open(QString &error, QObject *parent)
{
    int controller = -1;
    int device = -1;
    char name[256] = {};
    termios raw{};
    // Raw mode turns off echo and line-end translation, so "\r\n" passes unchanged.
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    if (openpty(&controller, &device, name, &raw, nullptr) != 0) {
        error = QString::fromLocal8Bit(strerror(errno));
        return nullptr;
    }
    fcntl(controller, F_SETFL, fcntl(controller, F_GETFL) | O_NONBLOCK);
    return new PtyChannel(controller, device, QString::fromLocal8Bit(name), parent);
}

PtyChannel::PtyChannel(int controller, int device, QString devicePath, QObject *parent)
    : UnitChannel(parent), m_controller(controller), m_device(device),
      m_devicePath(std::move(devicePath)),
      m_readNotifier(new QSocketNotifier(controller, QSocketNotifier::Read, this)),
      m_writeNotifier(new QSocketNotifier(controller, QSocketNotifier::Write, this))
{
    // Enabled only while bytes wait; a writable terminal would otherwise wake the event loop
    // continually.
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyChannel::readAvailable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyChannel::writePending);
}

PtyChannel::~PtyChannel()
{
    ::close(m_controller);
    ::close(m_device);
}

void PtyChannel::readAvailable()
{
    char buffer[4096];
    const ssize_t count = ::read(m_controller, buffer, sizeof buffer);
    if (count > 0)
        emit bytesReceived(QByteArray(buffer, count));
}

void PtyChannel::write(const QByteArray &bytes)
{
    m_pending += bytes;
    writePending();
}

void PtyChannel::writePending()
{
    while (!m_pending.isEmpty()) {
        const ssize_t count = ::write(m_controller, m_pending.constData(), m_pending.size());
        // A full terminal ends the loop with the rest still queued: if 100 bytes wait and 60 are
        // taken, 40 stay for the notifier.
        if (count <= 0)
            break;
        m_pending.remove(0, count);
    }
    m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

// A terminal cannot hang up on its own device; the unit simply stops talking on it.
void PtyChannel::close()
{
    // Unlike the TCP side, this drops bytes not yet written.
    m_pending.clear();
    m_writeNotifier->setEnabled(false);
    m_readNotifier->setEnabled(false);
    emit closed();
}

} // namespace kez::sim
