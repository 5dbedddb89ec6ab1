// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lineupload.h"

#include <QByteArrayList>
#include <QTimer>

namespace kez {

class SerialLink;

/// Import over the serial port: sends "[QXSB]" and waits until the receive handler sees the
/// end marker, until no byte has come for `serialQuietMs`, until MaxDumpBytes came
/// without the marker, or until `deadlineMs` has passed. It passes on what the link receives while it runs.
class SerialDownload : public Transfer
{
    Q_OBJECT

public:
    SerialDownload(SerialLink &link, LinkTimings timings, QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    Direction direction() const override { return Direction::Download; }
    QString target() const override;
    bool overSerial() const override { return true; }

private:
    enum class Stage
    {
        Idle,
        Reading,
        Ended,
    };

    void end(Outcome outcome, const QString &errorText = {});

    SerialLink &m_link;
    LinkTimings m_timings;
    QTimer m_quietTimer;
    QTimer m_deadlineTimer;
    Stage m_stage = Stage::Idle;
    qint64 m_received = 0;
};

/// Export over the serial port: sends "[]" and waits for its answer (HelloAnswer), as over
/// telnet, so that a line that only echoes is found out; then sends each command line as it
/// is and waits until a ")" or "]" arrives, giving up after `responseMs` of silence or at
/// `uploadDeadlineMs` after the start.
class SerialUpload : public LineUpload
{
    Q_OBJECT

public:
    SerialUpload(SerialLink &link, QByteArrayList lines, LinkTimings timings,
                 QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    QString target() const override;
    bool overSerial() const override { return true; }

protected:
    void writeLine(const QByteArray &line, LineStart start) override;
    void waitForMore() override;
    void complete() override { end(Outcome::Completed); }

private:
    enum class Stage
    {
        Idle,
        Pausing,
        Handshake,
        Waiting,
        Open, ///< every line acknowledged, the port kept for more
        Ended,
    };

    void sendHello();
    void end(Outcome outcome, const QString &errorText = {});

    SerialLink &m_link;
    LinkTimings m_timings;
    QTimer m_responseTimer;
    QTimer m_deadlineTimer;
    Stage m_stage = Stage::Idle;
};

} // namespace kez
