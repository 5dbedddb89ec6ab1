#pragma once

#include "transfer.h"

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

/// Export over the serial port: sends each command line as it is and waits until a ")" or
/// "]" arrives, giving up after `responseMs` of silence.
class SerialUpload : public Transfer
{
    Q_OBJECT

public:
    SerialUpload(SerialLink &link, QByteArrayList lines, LinkTimings timings,
                 QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    void addLines(const QByteArrayList &lines) override;
    void close() override;
    Direction direction() const override { return Direction::Upload; }
    QString target() const override;

private:
    enum class Stage
    {
        Idle,
        Pausing,
        Waiting,
        Open, ///< every line acknowledged, the port kept for more
        Ended,
    };

    void sendLine(int from);
    void end(Outcome outcome, const QString &errorText = {});

    SerialLink &m_link;
    QByteArrayList m_lines;
    LinkTimings m_timings;
    QTimer m_responseTimer;
    Stage m_stage = Stage::Idle;
    int m_index = -1;
    int m_next = 0; ///< where an upload that keeps open goes on
    bool m_closing = false;
};

} // namespace kez
