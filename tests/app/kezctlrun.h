#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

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

} // namespace kez::test
