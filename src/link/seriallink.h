// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linkrules.h"
#include "receivefilter.h"

#include <QObject>
#include <QSerialPort>

namespace kez {

/// The unit's serial port: 9600 baud, 8N1, no flow control, DTR off, RTS on. While it is
/// open every byte the unit sends is taken by the receive handler (onReadyRead), whatever
/// runs.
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
    /// The device went away while open (see lost()) and has not been opened since.
    bool wasLost() const { return m_lost; }
    /// The port's name as the status shows it ("ttyUSB0").
    QString portName() const { return m_port.portName(); }
    /// The device as it was opened ("/dev/ttyUSB0" or "ttyUSB0").
    QString device() const { return m_device; }
    /// Discards what waits in the receive buffer, then in the transmit buffer.
    void flush();
    /// Queues the bytes unchanged. Returns false and sets `error` when the port is closed
    /// or refuses them.
    bool send(QByteArrayView bytes, QString &error);

    /// Makes ready for a download: the bytes still waiting are discarded, so that only the
    /// answer to the request counts, and the end marker is looked for afresh.
    void beginDownload();
    bool dumpComplete() const { return m_dumpComplete; }
    /// Since beginDownload(), an end marker came before any configuration line (an echo of
    /// the request) and was passed over.
    bool markerPassedOver() const { return m_filter.markerPassedOver(); }
    /// Since beginDownload(), a marker came in a text line that is still open: a silence
    /// now ends the dump there (ReceiveFilter::endsAtSilence()).
    bool dumpEndsAtSilence() const { return m_downloading && m_filter.endsAtSilence(); }
    /// Makes ready for the answer to "[]" before an upload (HelloAnswer): the bytes still
    /// waiting are discarded, which cannot answer a request not yet sent.
    void beginHello();
    /// Since beginHello(), the answer to "[]" came.
    bool helloAnswered() const { return m_helloAnswered; }
    /// Since beginHello(), "[]" came back as it was sent (HelloAnswer::echoed()).
    bool helloEchoed() const { return m_hello.echoed(); }
    /// Makes ready for an uploaded line's acknowledgement; the first line's wait also
    /// discards the bytes still waiting, which cannot acknowledge a line not yet sent.
    void beginLine(bool firstLine);
    bool echoSeen() const { return m_echoSeen; }

    /// Why a port could not be opened, in words an installer can act on.
    static QString openError(QSerialPort::SerialPortError error, const QString &systemText);

signals:
    /// Received bytes under the character rule (ReceiveFilter) (see Transfer::received).
    void received(const QByteArray &shown, qsizetype lastBracket);
    /// The received bytes completed the end marker; the bytes after it stay unread.
    void dumpCompleted();
    /// Bytes were taken from the port, shown or not.
    void bytesArrived(qint64 count);
    /// A ")" or "]" arrived (and with it, maybe, the answer to "[]").
    void echoArrived();
    /// The device failed while open (it went away, for example); the port is closed.
    void lost();

private:
    void onReadyRead();

    QSerialPort m_port;
    QString m_device;
    ReceiveFilter m_filter;
    bool m_dumpComplete = false;
    bool m_downloading = false; ///< from beginDownload() to the next beginLine()
    bool m_echoSeen = false;
    bool m_lost = false;
    bool m_waitingForHello = false; ///< from beginHello() to its answer or the next begin
    bool m_helloAnswered = false;
    HelloAnswer m_hello;
};

} // namespace kez
