#include "seriallink.h"

namespace kez {

namespace {

constexpr qint64 BufferSize = 4096;

} // namespace

SerialLink::SerialLink(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        const bool lost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                          error == QSerialPort::WriteError;
        if (lost && m_port.isOpen()) {
            const QString text = m_port.errorString();
            m_port.close();
            emit failed(text);
        }
    });
}

bool SerialLink::open(const QString &device, QString &error)
{
    if (m_port.isOpen())
        return true;
    m_port.setPortName(device);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setReadBufferSize(BufferSize);
    if (!m_port.open(QIODevice::ReadWrite)) {
        error = m_port.errorString();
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

bool SerialLink::send(QByteArrayView bytes, QString &error)
{
    if (!m_port.isOpen()) {
        error = tr("The serial port is not open.");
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
    const ReceivedText text = receiveBytes(waiting, marker, true);
    m_port.skip(text.consumed);
    if (text.echoSeen)
        EchoSeen = true;
    if (text.consumed > 0)
        emit bytesArrived(text.consumed);
    if (!text.shown.isEmpty())
        emit received(text.shown, text.lastBracket);
    if (text.echoSeen)
        emit echoArrived();
    if (text.endMarker) {
        DumpComplete = true;
        emit dumpCompleted();
    }
}

} // namespace kez
