// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulatedunit.h"

#include "unitchannels.h"

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/wholefile.h"

#include <QTcpSocket>

namespace kez::sim {

namespace {

/// Bytes that the character rule (ReceiveFilter) drops and that can never acknowledge a line.
constexpr char NoiseBytes[] = {'\x00', '\x07', '\x09', '\x0a', '\x7f', '\x80', '\xfe'};

/// Whether a command begun so far carries a text that may hold brackets: a name, an
/// address or a comment.
bool carriesText(QByteArrayView command)
{
    for (QByteArrayView prefix : {"[NO", "[NI", "[NF", "[NG", "[NEP", "[IP", "[NM", "[GW", "[CO"}) {
        if (command.size() >= prefix.size() && command.first(prefix.size()) == prefix)
            return true;
    }
    return false;
}

} // namespace

SimulatedUnit::SimulatedUnit(QByteArrayView text, UnitFaults faults, QObject *parent)
    : QObject(parent), m_faults(std::move(faults))
{
    m_settings.applyText(text);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            new UnitSession(*this, new TcpChannel(socket));
    });
}

SimulatedUnit::SimulatedUnit(const ConfigModel &configuration, UnitFaults faults, QObject *parent)
    : SimulatedUnit(joinKezLines(writeConfiguration(configuration)), std::move(faults), parent)
{}

SimulatedUnit::~SimulatedUnit() = default;

ConfigModel SimulatedUnit::configuration() const
{
    return readConfiguration(joinKezLines(m_settings.lines()));
}

bool SimulatedUnit::listen(quint16 port, QString &error, bool anyAddress)
{
    if (!m_server.listen(anyAddress ? QHostAddress::AnyIPv4 : QHostAddress::LocalHost, port)) {
        error = m_server.errorString();
        return false;
    }
    return true;
}

QString SimulatedUnit::openPty(QString &error)
{
    PtyChannel *channel = PtyChannel::open(error);
    if (!channel)
        return {};
    new UnitSession(*this, channel);
    return channel->devicePath();
}

QByteArrayList SimulatedUnit::answer(const QByteArray &command)
{
    m_commands.append(command);
    emit commandReceived(command);
    if (command == "[]")
        return {"()"};
    if (command == "[QXSB]")
        return m_settings.lines() << "[QXSB]";
    if (!m_faults.errorOn.isEmpty() && command.contains(m_faults.errorOn))
        return {"ERROR"};
    if (!m_faults.silentOn.isEmpty() && command.contains(m_faults.silentOn))
        return {};

    const QByteArray echo = '(' + command.mid(1, command.size() - 2) + ')';
    if (!m_faults.ignoreOn.isEmpty() && command.contains(m_faults.ignoreOn))
        return {echo}; // acknowledged, never applied
    if (!m_settings.apply(command))
        return {"ERROR"};
    save();
    return {echo};
}

void SimulatedUnit::save()
{
    if (m_savePath.isEmpty())
        return;
    QString error;
    if (!writeKezFile(m_savePath, m_settings.lines(), error))
        qWarning("kez-unit-sim: cannot save %s: %s", qPrintable(m_savePath), qPrintable(error));
}

UnitSession::UnitSession(SimulatedUnit &unit, UnitChannel *channel)
    : QObject(&unit), m_unit(unit), m_channel(channel)
{
    channel->setParent(this);
    connect(channel, &UnitChannel::bytesReceived, this, &UnitSession::takeBytes);
    connect(channel, &UnitChannel::closed, this, &QObject::deleteLater);
    m_paceTimer.setInterval(1);
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paceTimer, &QTimer::timeout, this, &UnitSession::sendPaced);
    m_endlessTimer.setInterval(10);
    connect(&m_endlessTimer, &QTimer::timeout, this, &UnitSession::sendMoreOfEndlessDump);
}

// A unit that never finishes its dump: its configuration over and over, without the marker.
void UnitSession::sendMoreOfEndlessDump()
{
    if (m_closing) {
        m_endlessTimer.stop();
        return;
    }
    m_channel->write(m_endlessChunk);
}

// A command runs from "[" to its "]". A name, an address or a comment may hold quotes and
// brackets ([NF1"Night "[QXSB]"], [IP[QXSB]]), so a command that carries text runs to the
// last "]" before its line end, or, sent without one as over a serial line, to a "]" that
// ends what has arrived. Line ends between commands are ignored.
void UnitSession::takeBytes(const QByteArray &bytes)
{
    if (m_unit.m_faults.echo) { // as a looped-back or echoing line does
        m_output += bytes;
        sendPaced();
    }
    for (char c : bytes) {
        if (!m_inCommand) {
            if (c == '[') {
                m_inCommand = true;
                m_command = "[";
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            m_inCommand = false;
            // A text command's last "]" ends it; what follows it on the line is dropped.
            const qsizetype close = m_command.lastIndexOf(']');
            if (carriesText(m_command) && close > 0)
                takeCommand(m_command.left(close + 1));
            continue;
        }
        m_command += c;
        if (c == ']' && !carriesText(m_command)) {
            m_inCommand = false;
            takeCommand(m_command);
        }
    }
    if (m_inCommand && m_command.endsWith(']')) {
        m_inCommand = false;
        takeCommand(m_command);
    }
}

void UnitSession::takeCommand(const QByteArray &command)
{
    QByteArrayList lines = m_unit.answer(command);
    if (command == "[QXSB]" && m_unit.m_faults.endlessDump) {
        lines.removeLast();
        for (const QByteArray &line : lines)
            m_endlessChunk += line + m_unit.m_faults.lineEnd;
        m_endlessTimer.start();
        return;
    }
    const int delay = m_unit.m_faults.delayMs;
    if (delay > 0)
        QTimer::singleShot(delay, this, [this, lines] { queueLines(lines); });
    else
        queueLines(lines);
}

void UnitSession::queueLines(const QByteArrayList &lines)
{
    const UnitFaults &faults = m_unit.m_faults;
    for (const QByteArray &line : lines) {
        if (m_closing || (faults.silentAfter >= 0 && m_linesSent >= faults.silentAfter))
            break;
        for (int i = 0; i < faults.noiseBytes; ++i)
            m_output += NoiseBytes[i % sizeof NoiseBytes];
        m_output += line + faults.lineEnd;
        if (line == "[QXSB]")
            m_output += faults.afterMarker;
        ++m_linesSent;
        if (faults.closeAfter >= 0 && m_linesSent >= faults.closeAfter)
            m_closing = true;
    }
    sendPaced();
}

void UnitSession::sendPaced()
{
    const int baud = m_unit.m_faults.baud;
    if (baud <= 0) {
        m_channel->write(m_output);
        m_output.clear();
    } else if (!m_output.isEmpty()) {
        // Ten bits a byte on the wire: byte k leaves k byte times after the first. An idle
        // line earns no credit.
        if (!m_paceTimer.isActive()) {
            m_paceClock.start();
            m_pacedBytes = 0;
            m_paceTimer.start();
        }
        const qint64 allowed = m_paceClock.nsecsElapsed() * baud / 10 / 1000000000 + 1;
        const qint64 count = std::min<qint64>(allowed - m_pacedBytes, m_output.size());
        if (count > 0) {
            m_channel->write(m_output.left(count));
            m_output.remove(0, count);
            m_pacedBytes += count;
        }
    }
    if (m_output.isEmpty()) {
        m_paceTimer.stop();
        if (m_closing)
            m_channel->close();
    }
}

} // namespace kez::sim
