// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kez::test {

/// A terminal server with echo on and no unit behind it: it greets with a bracketed banner,
/// then sends every byte straight back.
class BannerPeer : public QObject
{
public:
    BannerPeer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            socket->write("Terminal server [port 3] ready\r\n");
            connect(socket, &QTcpSocket::readyRead, socket,
                    [socket] { socket->write(socket->readAll()); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

/// A unit that answers the dump request one byte every `intervalMs`, so that no silence is
/// ever long enough to end the download.
class TricklingPeer : public QObject
{
public:
    explicit TricklingPeer(QByteArray text, int intervalMs) : m_text(std::move(text))
    {
        m_server.listen(QHostAddress::LocalHost);
        m_timer.setInterval(intervalMs);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket = m_server.nextPendingConnection();
            m_timer.start();
        });
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_sent < m_text.size())
                m_socket->write(m_text.mid(m_sent++, 1));
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    QTimer m_timer;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_text;
    qsizetype m_sent = 0;
};

} // namespace kez::test
