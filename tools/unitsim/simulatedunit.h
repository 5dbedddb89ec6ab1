// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "unitsettings.h"

#include "config/configmodel.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

namespace kez::sim {

class UnitChannel;

/// Ways the simulated unit misbehaves, for tests and demonstrations.
struct UnitFaults
{
    QByteArray errorOn;          ///< answer "ERROR" to a command line holding this text
    int silentAfter = -1;        ///< send nothing after this many lines
    int closeAfter = -1;         ///< drop the connection after this many lines
    int delayMs = 0;             ///< wait this long before each answer
    int baud = 0;                ///< send no faster than this serial speed (0: at once)
    int noiseBytes = 0;          ///< this many bytes that programs drop, before each line
    QByteArray lineEnd = "\r\n"; ///< what ends each line the unit sends
    bool endlessDump = false;    ///< answer "[QXSB]" with lines that never end
    QByteArray afterMarker;      ///< bytes sent right after the dump's end marker
    QByteArray ignoreOn;         ///< acknowledge a line holding this text, never apply it
    bool echo = false;           ///< repeat every byte received before answering
    QByteArray silentOn;         ///< answer nothing to a command line holding this text
};

/// A stand-in for a unit: holds its settings (UnitSettings), answers "[]" with "()",
/// "[QXSB]" with the lines it holds and the end marker, acknowledges every line that sets
/// something with its echo in parentheses and takes it, and answers "ERROR" to any other.
class SimulatedUnit : public QObject
{
    Q_OBJECT

public:
    /// Starts holding what the lines of this configuration text set.
    SimulatedUnit(QByteArrayView text, UnitFaults faults = {}, QObject *parent = nullptr);
    /// Starts holding the writer's text of `configuration`: for tests about the link, which
    /// build what the unit holds as a model.
    SimulatedUnit(const ConfigModel &configuration, UnitFaults faults = {},
                  QObject *parent = nullptr);
    ~SimulatedUnit() override;

    /// Listens for telnet connections on the loopback or any address; 0 picks a free port.
    bool listen(quint16 port, QString &error, bool anyAddress = false);
    quint16 port() const { return m_server.serverPort(); }
    /// Opens a pseudo-terminal to be used as the unit's serial port; returns its path.
    QString openPty(QString &error);

    const UnitSettings &settings() const { return m_settings; }
    /// What a program reads from this unit's dump.
    ConfigModel configuration() const;
    /// Every command line received, in order.
    const QByteArrayList &commandsReceived() const { return m_commands; }
    /// Saves the lines held to this file after every command that changes them.
    void setSavePath(const QString &path) { m_savePath = path; }

signals:
    void commandReceived(const QByteArray &command);

private:
    friend class UnitSession;
    QByteArrayList answer(const QByteArray &command);
    void save();

    UnitSettings m_settings;
    UnitFaults m_faults;
    QTcpServer m_server;
    QByteArrayList m_commands;
    QString m_savePath;
};

/// One conversation with a program over one channel: frames the command lines, answers
/// them, and paces, delays, garbles or cuts its answers as the faults say.
class UnitSession : public QObject
{
    Q_OBJECT

public:
    UnitSession(SimulatedUnit &unit, UnitChannel *channel);

private:
    void takeBytes(const QByteArray &bytes);
    void takeCommand(const QByteArray &command);
    void queueLines(const QByteArrayList &lines);
    void sendPaced();
    void sendMoreOfEndlessDump();

    SimulatedUnit &m_unit;
    UnitChannel *m_channel;
    QByteArray m_command;
    bool m_inCommand = false;
    int m_linesSent = 0;
    bool m_closing = false;
    QByteArray m_output;
    QTimer m_paceTimer;
    QTimer m_endlessTimer;
    QByteArray m_endlessChunk;
    QElapsedTimer m_paceClock;
    qint64 m_pacedBytes = 0;
};

} // namespace kez::sim
