// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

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

/// Runs kezctl as a person at a shell does: its standard error is a pseudo-terminal, whose
/// bytes come back in `err` as the terminal received them. Gives up after 60 seconds.
inline Run runKezctlOnTerminal(const QStringList &args)
{
    Run run;
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    std::array<char, 64> name{};
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name.data(), name.size()) != 0) {
        if (master >= 0)
            ::close(master);
        return run;
    }
    // Held open meanwhile, so that the terminal lasts until every byte is read; raw, so
    // that "\n" arrives without a "\r" added.
    const int terminal = ::open(name.data(), O_RDWR | O_NOCTTY);
    termios mode{};
    if (terminal >= 0 && tcgetattr(terminal, &mode) == 0) {
        cfmakeraw(&mode);
        tcsetattr(terminal, TCSANOW, &mode);
    }
    const auto drain = [&run, master] {
        std::array<char, 4096> buffer{};
        ssize_t got = 0;
        while ((got = ::read(master, buffer.data(), buffer.size())) > 0)
            run.err.append(buffer.data(), got);
    };
    {
        QProcess process;
        process.setStandardErrorFile(QString::fromLatin1(name.data()));
        QSocketNotifier readable(master, QSocketNotifier::Read);
        QObject::connect(&readable, &QSocketNotifier::activated, &readable, drain);
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        process.start(QStringLiteral(KEZCTL_PATH), args);
        if (process.waitForStarted()) {
            process.closeWriteChannel();
            loop.exec();
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished();
            } else if (process.exitStatus() == QProcess::NormalExit) {
                run.exitCode = process.exitCode();
                run.out = process.readAllStandardOutput();
            }
        }
        drain();
    }
    ::close(terminal);
    ::close(master);
    return run;
}

/// The lines a terminal shows after `bytes`: a carriage return goes back to the line's
/// start, where what follows overwrites what was there; spaces at a line's end are dropped.
inline QByteArrayList terminalScreen(const QByteArray &bytes)
{
    const auto chopSpaces = [](QByteArray &line) {
        while (line.endsWith(' '))
            line.chop(1);
    };
    QByteArrayList lines{QByteArray()};
    qsizetype column = 0;
    for (const char c : bytes) {
        QByteArray &line = lines.last();
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            chopSpaces(line);
            lines.append(QByteArray());
            column = 0;
        } else {
            if (column < line.size())
                line[column] = c;
            else
                line.append(c);
            ++column;
        }
    }
    chopSpaces(lines.last());
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace kez::test
