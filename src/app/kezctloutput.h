#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>

#include <cstdio>

namespace kezctl {

/// kezctl's exit statuses, as its help states them.
enum ExitCode
{
    Success = 0,
    Failed = 1,     ///< a line failed, or the unit refused, went silent or closed the link
    UsageError = 2, ///< a wrong call, an unreadable file or a link that cannot be opened
};

/// Prints "kezctl: MESSAGE" on standard error and returns `exitCode`.
inline int fail(int exitCode, const QString &message)
{
    std::fprintf(stderr, "kezctl: %s\n", message.toLocal8Bit().constData());
    return exitCode;
}

/// Prints a command's help, "Usage: kezctl COMMAND [options] ...", and returns Success.
inline int printCommandHelp(const QCommandLineParser &parser, const QString &command)
{
    QString text = parser.helpText();
    const qsizetype programEnd = text.indexOf(QStringLiteral(" [options]"));
    if (text.startsWith(QStringLiteral("Usage: ")) && programEnd > 0)
        text.replace(7, programEnd - 7, QStringLiteral("kezctl ") + command);
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return Success;
}

} // namespace kezctl
