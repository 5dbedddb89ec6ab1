#pragma once

#include "transfer.h"

#include <QByteArrayList>
#include <QTimer>

namespace kez {

class SerialLink;

/// Import over the serial port: sends "[QXSB]" and waits until the receive handler sees the
/// end marker, or until no byte has come for `serialQuietMs`. The received text reaches
/// its readers through SerialLink::received, which serves every serial command alike.
class SerialDownload : public Transfer
{
    Q_OBJECT

public:
    SerialDownload(SerialLink &link, LinkTimings timings, QObject *parent = nullptr);

    void start() override;

private:
    SerialLink &m_link;
    QTimer m_quietTimer;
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

private:
    void sendLine(int from);
    void end(Outcome outcome, const QString &errorText = {});

    SerialLink &m_link;
    QByteArrayList m_lines;
    LinkTimings m_timings;
    QTimer m_responseTimer;
    int m_index = -1;
    bool m_waiting = false;
};

} // namespace kez
