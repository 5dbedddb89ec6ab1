// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kez::test {

/// A kez-unit-sim process, started with the given switches, listening on a free port and
/// serving a pseudo-terminal.
class SimulatorProcess
{
public:
    explicit SimulatorProcess(const QStringList &switches)
    {
        m_process.start(QStringLiteral(SIMULATOR_PATH),
                        QStringList{"--port", "0", "--pty"} + switches);
        if (!m_process.waitForStarted())
            return;
        // Each pass waits up to 10 s for more output, and the loop ends once the pty line is in. A
        // port line is therefore picked up only if it comes before the pty line or in the same
        // batch of lines.
        while (m_pty.isEmpty() && m_process.waitForReadyRead(10000)) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromLatin1(m_process.readLine()).trimmed();
                if (line.startsWith("port "))
                    m_port = line.mid(5);
                else if (line.startsWith("pty "))
                    m_pty = line.mid(4);
            }
        }
    }
    ~SimulatorProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // False when the program did not start or either line did not come; telnet() and pty() give
    // usable addresses only once this is true.
    bool ready() const { return !m_port.isEmpty() && !m_pty.isEmpty(); }
    QString telnet() const { return "127.0.0.1:" + m_port; }
    QString pty() const { return m_pty; }

private:
    QProcess m_process;
    QString m_port;
    QString m_pty;
};

} // namespace kez::test
