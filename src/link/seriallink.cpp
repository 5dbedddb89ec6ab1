// SPDX-License-Identifier: GPL-3.0-or-later
#include "seriallink.h"

namespace kez {

namespace {

constexpr qint64 BufferSize = 4096;

} // namespace

SerialLink::SerialLink(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                          error == QSerialPort::WriteError;
        // The error text of a vanished device is often a stale one ("Inappropriate ioctl
        // for device"), so the loss is reported as such.
        if (gone && m_port.isOpen()) {
            m_port.close();
            m_lost = true;
            emit lost();
        }
    });
}

// The system's words for a device that is no serial port ("Inappropriate ioctl for
// device") or that the user may not open say nothing an installer can act on.
QString SerialLink::openError(QSerialPort::SerialPortError error, const QString &systemText)
{
    switch (error) {
    case QSerialPort::PermissionError:
        return tr("permission denied: add yourself to the dialout group, then log in again");
    case QSerialPort::UnsupportedOperationError:
        return tr("not a serial port");
    default:
        return systemText;
    }
}

bool SerialLink::open(const QString &device, QString &error)
{
    if (m_port.isOpen())
        return true;
    m_lost = false;
    m_device = device;
    m_port.setPortName(device);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setReadBufferSize(BufferSize);
    if (!m_port.open(QIODevice::ReadWrite)) {
        error = openError(m_port.error(), m_port.errorString());
        return false;
    }
    // A device without modem lines (a pseudo-terminal, some adapters) refuses these; the
    // unit does not need them, so the refusal is not an error.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(true);
    m_port.clearError();
    return true;
}

void SerialLink::close()
{
    m_port.close();
}

void SerialLink::flush()
{
    m_port.clear(QSerialPort::Input);
    m_port.clear(QSerialPort::Output);
}

void SerialLink::beginDownload()
{
    m_port.clear(QSerialPort::Input);
    m_waitingForHello = false;
    m_filter.resetMarker();
    m_dumpComplete = false;
    m_downloading = true;
}

void SerialLink::beginHello()
{
    m_port.clear(QSerialPort::Input);
    m_hello = {};
    m_waitingForHello = true;
    m_helloAnswered = false;
    m_echoSeen = false;
    m_downloading = false;
}

void SerialLink::beginLine(bool firstLine)
{
    if (firstLine)
        m_port.clear(QSerialPort::Input);
    m_waitingForHello = false;
    m_echoSeen = false;
    m_downloading = false;
}

bool SerialLink::send(QByteArrayView bytes, QString &error)
{
    if (!m_port.isOpen()) {
        error = tr("the serial port is not open");
        return false;
    }
    if (m_port.write(bytes.data(), bytes.size()) != bytes.size()) {
        error = m_port.errorString();
        return false;
    }
    return true;
}

void SerialLink::onReadyRead()
{
    const QByteArray waiting = m_port.peek(m_port.bytesAvailable());
    const ReceivedText text = m_filter.take(waiting, m_downloading);
    m_port.skip(text.consumed);
    if (text.echoSeen)
        m_echoSeen = true;
    for (qsizetype i = 0; m_waitingForHello && i < text.consumed; ++i) {
        if (m_hello.take(waiting[i])) {
            m_waitingForHello = false;
            m_helloAnswered = true;
        }
    }
    if (text.consumed > 0)
        emit bytesArrived(text.consumed);
    if (!text.shown.isEmpty())
        emit received(text.shown, text.lastBracket);
    if (text.echoSeen)
        emit echoArrived();
    if (text.endMarker) {
        m_dumpComplete = true;
        emit dumpCompleted();
    }
}

} // namespace kez
