// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;
class QTcpSocket;

namespace kez::sim {

/// One byte stream between the simulated unit and a program: a TCP connection or the
/// controlling side of a pseudo-terminal.
class UnitChannel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void write(const QByteArray &bytes) = 0;
    /// Ends the conversation as a unit that drops the line does.
    virtual void close() = 0;

signals:
    void bytesReceived(const QByteArray &bytes);
    void closed();
};

class TcpChannel : public UnitChannel
{
    Q_OBJECT

public:
    explicit TcpChannel(QTcpSocket *socket, QObject *parent = nullptr);

    void write(const QByteArray &bytes) override;
    void close() override;

private:
    QTcpSocket *m_socket;
};

/// The controlling side of a pseudo-terminal; programs open its device path as a serial
/// port. Writes never block: what the terminal cannot take yet waits here.
class PtyChannel : public UnitChannel
{
    Q_OBJECT

public:
    /// Opens a new pseudo-terminal in raw mode. Returns null and sets `error` on failure.
    static PtyChannel *open(QString &error, QObject *parent = nullptr);
    ~PtyChannel() override;

    QString devicePath() const { return m_devicePath; }
    void write(const QByteArray &bytes) override;
    void close() override;

private:
    PtyChannel(int controller, int device, QString devicePath, QObject *parent);
    void readAvailable();
    void writePending();

    int m_controller;
    int m_device; ///< kept open so the terminal lives on between programs that open it
    QString m_devicePath;
    QSocketNotifier *m_readNotifier;
    QSocketNotifier *m_writeNotifier;
    QByteArray m_pending;
};

} // namespace kez::sim
