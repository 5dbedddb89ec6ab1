// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace kez::test {

/// What one run of kezctl gave.
struct Run
{
    int exitCode = -1; ///< -1 when it did not start or did not end normally
    QByteArray out;
    QByteArray err;
};

/// Runs kezctl with `args`, feeding `input` to its standard input.
inline Run runKezctl(const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(KEZCTL_PATH), args);
    Run run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

/// Runs kezctl as runKezctl() does, with this process's event loop running meanwhile, so
/// that a peer of the test's own (a QTcpServer) can answer it. Gives up after 60 seconds.
inline Run runKezctlServing(const QStringList &args)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(KEZCTL_PATH), args);
    Run run;
    if (!process.waitForStarted())
        return run;
    process.closeWriteChannel();
    loop.exec();
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace kez::test
