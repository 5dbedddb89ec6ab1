// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linkrules.h"
#include "hostaddress.h"
#include "lineupload.h"
#include "receivefilter.h"
#include "telnetreply.h"
#include "transfer.h"

#include <QByteArrayList>
#include <QTcpSocket>
#include <QTimer>

namespace kez {

/// Import over telnet: connects, asks with "[]" and "[QXSB]", and takes what the unit sends
/// until the end marker, a closed connection, a silence of `responseMs`, MaxDumpBytes
/// without the marker or `deadlineMs` after the request.
class TelnetDownload : public Transfer
{
    Q_OBJECT

public:
    TelnetDownload(HostAddress address, LinkTimings timings, QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    Direction direction() const override { return Direction::Download; }
    QString target() const override;
    /// Received bytes under the character rule (ReceiveFilter), as the pane shows them.
    const QByteArray &text() const { return m_text; }
    /// Received bytes as they came, up to the end marker.
    const QByteArray &rawBytes() const { return m_raw; }

private:
    enum class Stage
    {
        Idle,
        Connecting,
        Reading,
        Ended,
    };

    void onConnected();
    void takeBytes();
    void end(Outcome outcome, const QString &errorText = {});

    HostAddress m_address;
    LinkTimings m_timings;
    QTcpSocket m_socket;
    QTimer m_responseTimer;
    QTimer m_connectTimer;
    QTimer m_deadlineTimer;
    ReceiveFilter m_filter;
    Stage m_stage = Stage::Idle;
    QByteArray m_text;
    QByteArray m_raw;
};

/// Export over telnet: connects, waits for the answer to "[]" (HelloAnswer), then sends each
/// command line followed by a line feed and waits for its echo, aborting on "ERROR", on
/// silence or at `uploadDeadlineMs` after the start.
class TelnetUpload : public LineUpload
{
    Q_OBJECT

public:
    TelnetUpload(HostAddress address, QByteArrayList lines, LinkTimings timings,
                 QObject *parent = nullptr);

    void start() override;
    void cancel() override;
    QString target() const override;

protected:
    void writeLine(const QByteArray &line, LineStart start) override;
    void waitForMore() override;
    void complete() override { end(Outcome::Completed); }

private:
    enum class Stage
    {
        Idle,
        Connecting,
        Pausing,
        Handshake,
        Waiting,
        Open, ///< every line acknowledged, the connection kept for more
        Ended,
    };

    void onConnected();
    void sendHello();
    void takeBytes();
    void takeHandshake();
    void takeReply();
    void onClosed();
    void end(Outcome outcome, const QString &errorText = {});

    HostAddress m_address;
    LinkTimings m_timings;
    QTcpSocket m_socket;
    QTimer m_responseTimer;
    QTimer m_connectTimer;
    QTimer m_deadlineTimer;
    Stage m_stage = Stage::Idle;
    bool m_cancelling = false; ///< answers still count, but no line is sent
    HelloAnswer m_hello;
    QByteArray m_pending;      ///< received, not yet looked at
    TelnetReply m_reply;
};

} // namespace kez
