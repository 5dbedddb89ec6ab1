#include "serialtransfers.h"

#include "linkrules.h"
#include "seriallink.h"

namespace kez {

SerialDownload::SerialDownload(SerialLink &link, LinkTimings timings, QObject *parent)
    : Transfer(parent), m_link(link)
{
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setInterval(timings.serialQuietMs);
    connect(&m_quietTimer, &QTimer::timeout, this, [this] { finish(Outcome::TimedOut); });
    connect(&m_link, &SerialLink::bytesArrived, this, [this](qint64 count) {
        if (outcome() != Outcome::Running)
            return;
        m_received += count;
        emit progressed(m_received, 0);
        m_quietTimer.start();
    });
    connect(&m_link, &SerialLink::dumpCompleted, this, [this] {
        m_quietTimer.stop();
        finish(Outcome::Completed);
    });
    connect(&m_link, &SerialLink::failed, this, [this](const QString &error) {
        m_quietTimer.stop();
        finish(Outcome::Failed, error);
    });
}

void SerialDownload::start()
{
    m_link.marker.EndMarkerState = 0;
    m_link.DumpComplete = false;
    QString error;
    if (!m_link.send(DumpRequest, error)) {
        finish(Outcome::Failed, error);
        return;
    }
    m_quietTimer.start();
}

SerialUpload::SerialUpload(SerialLink &link, QByteArrayList lines, LinkTimings timings,
                           QObject *parent)
    : Transfer(parent), m_link(link), m_lines(std::move(lines)), m_timings(timings)
{
    m_responseTimer.setSingleShot(true);
    m_responseTimer.setInterval(m_timings.responseMs);
    connect(&m_responseTimer, &QTimer::timeout, this, [this] {
        emit lineLogged("Breaking; no response in 30 seconds");
        end(Outcome::TimedOut);
    });
    connect(&m_link, &SerialLink::echoArrived, this, [this] {
        if (m_waiting && m_link.EchoSeen)
            sendLine(m_index + 1);
    });
    connect(&m_link, &SerialLink::failed, this, [this](const QString &error) {
        m_waiting = false;
        m_responseTimer.stop();
        finish(Outcome::Failed, error);
    });
}

void SerialUpload::start()
{
    QTimer::singleShot(m_timings.pauseMs, this, [this] {
        // A port that was never opened sends nothing; the upload still ends as complete.
        if (m_link.isOpen())
            sendLine(0);
        else
            end(Outcome::Completed);
    });
}

void SerialUpload::sendLine(int from)
{
    m_waiting = false;
    m_index = nextCommandLine(m_lines, from);
    if (m_index < 0) {
        end(Outcome::Completed);
        return;
    }
    const QByteArray &line = m_lines[m_index];
    announceLine(m_lines, m_index);
    m_link.EchoSeen = false;
    m_responseTimer.start();
    QString error;
    if (!m_link.send(line, error)) {
        m_responseTimer.stop();
        finish(Outcome::Failed, error);
        return;
    }
    m_waiting = true;
}

void SerialUpload::end(Outcome outcome, const QString &errorText)
{
    m_waiting = false;
    m_responseTimer.stop();
    emit statusChanged(QStringLiteral(" Complete"));
    finish(outcome, errorText);
}

} // namespace kez
