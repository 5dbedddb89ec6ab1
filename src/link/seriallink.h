#pragma once

#include "linkrules.h"

#include <QObject>
#include <QSerialPort>

namespace kez {

/// The unit's serial port: 9600 baud, 8N1, no flow control, DTR off, RTS on. While it is
/// open every byte the unit sends is taken by the receive handler, whatever runs.
class SerialLink : public QObject
{
    Q_OBJECT

public:
    explicit SerialLink(QObject *parent = nullptr);

    /// Opens `device` (a port name such as ttyUSB0, or a device path). Returns false and
    /// sets `error` when the port cannot be opened.
    bool open(const QString &device, QString &error);
    void close();
    bool isOpen() const { return m_port.isOpen(); }
    QString portName() const { return m_port.portName(); }
    /// Discards what waits in the receive buffer, then in the transmit buffer.
    void flush();
    /// Queues the bytes unchanged. Returns false and sets `error` when the port is closed
    /// or refuses them.
    bool send(QByteArrayView bytes, QString &error);

    // The receive handler's state, shared with the transfers that wait on it.
    EndMarkerRecognizer marker;
    bool DumpComplete = false;
    bool EchoSeen = false;

signals:
    /// Received bytes under the character rule (see Transfer::received).
    void received(const QByteArray &shown, qsizetype lastBracket);
    /// The received bytes completed the end marker; the bytes after it stay unread.
    void dumpCompleted();
    /// Bytes were taken from the port, shown or not.
    void bytesArrived(qint64 count);
    /// A ")" or "]" arrived.
    void echoArrived();
    /// The port failed while open (the device went away, for example).
    void failed(const QString &error);

private:
    void onReadyRead();

    QSerialPort m_port;
};

} // namespace kez
