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

void SerialUpload::sendLine(int index)
{
    m_waiting = false;
    while (index < m_lines.size() && !isCommandLine(m_lines[index]))
        ++index;
    if (index >= m_lines.size()) {
        end(Outcome::Completed);
        return;
    }
    m_index = index;
    const QByteArray &line = m_lines[index];
    setCurrentLine(index + 1, line);
    emit statusChanged(QStringLiteral(" Sending line %1 of %2").arg(index + 1).arg(m_lines.size()));
    emit progressed(index + 1, m_lines.size());
    emit lineLogged("Sending: " + line);
    emit lineLogged("Waiting for: " + expectedEcho(line));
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
