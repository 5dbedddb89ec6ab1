// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/commandreader.h"
#include "config/counted.h"
#include "config/wholefile.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <unistd.h>

namespace kezctl {

/// kezctl's exit statuses, as its help states them.
enum ExitCode
{
    Success = 0,
    Failed = 1,     ///< a line failed, or the unit refused, went silent or closed the link
    UsageError = 2, ///< a wrong call, an unreadable file or a link that cannot be opened
};

/// A text for the terminal: a control byte (a name may hold an escape byte) is shown as
/// "\x1b", never sent raw, so it cannot move the cursor or recolour what follows.
inline QByteArray escapeControlBytes(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            out += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

/// The same for a text shown in the local encoding.
inline QByteArray terminalText(const QString &text)
{
    return escapeControlBytes(text.toLocal8Bit());
}

/// Prints "kezctl: MESSAGE" on standard error and returns `exitCode`.
inline int fail(int exitCode, const QString &message)
{
    std::fprintf(stderr, "kezctl: %s\n", terminalText(message).constData());
    return exitCode;
}

/// Prints "kezctl: note: MESSAGE" on standard error: something done beyond what was asked.
inline void note(const QString &message)
{
    std::fprintf(stderr, "kezctl: note: %s\n", terminalText(message).constData());
}

/// Whether a person reads standard error: only then does kezctl show progress and the line
/// a command ends with, so that scripts and logs get the data and the errors alone.
inline bool errorsOnTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

/// On a terminal, the one line a successful command ends with: what it did or found.
inline void tellDone(const QString &line)
{
    if (!errorsOnTerminal())
        return;
    std::fflush(stdout); // after what the command printed, not among it
    std::fprintf(stderr, "%s\n", terminalText(line).constData());
}

/// "274 lines".
inline QString linesCount(qsizetype lines)
{
    return kez::counted(lines, QStringLiteral("line"), QStringLiteral("lines"));
}

/// "saved unit.kez (410 lines)".
inline QString savedLine(const QString &path, const QByteArray &bytes)
{
    const bool lastLineOpen = !bytes.isEmpty() && !bytes.endsWith('\n');
    return QStringLiteral("saved %1 (%2)").arg(path, linesCount(bytes.count('\n') + lastLineOpen));
}

/// Writes all of `bytes` to standard output and returns `exitCode`, or reports a failed
/// write (a full disk, a closed pipe) and returns UsageError.
inline int writeOut(const QByteArray &bytes, int exitCode)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(UsageError, QStringLiteral("standard output: write error"));
    return exitCode;
}

/// Writes `bytes` to the file `out` (replaced only once all is written), or to standard
/// output for "-"; on failure says why and returns UsageError.
inline int writeOutput(const QString &out, const QByteArray &bytes)
{
    if (out == QLatin1String("-"))
        return writeOut(bytes, Success);
    QString error;
    if (!kez::writeWholeFile(out, bytes, error))
        return fail(UsageError, out + QLatin1String(": ") + error);
    tellDone(savedLine(out, bytes));
    return Success;
}

/// The name messages give an input: "standard input" for "-".
inline QString inputName(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("standard input") : path;
}

/// Reads a whole input (a file, or standard input for "-"); on failure says why, sets
/// `exitCode` and returns false.
inline bool readInput(const QString &path, QByteArray &text, int &exitCode)
{
    QString error;
    if (kez::readWholeFile(path, text, error))
        return true;
    exitCode = fail(UsageError, inputName(path) + QLatin1String(": ") + error);
    return false;
}

/// Reads a configuration to send or compare. An input without a single line that sets
/// something (an empty file, a web page, notes) is refused: read, it would be the
/// program-start configuration, which turns a unit's DHCP off.
inline bool readConfigurationInput(const QString &path, kez::ConfigModel &model, int &exitCode)
{
    QByteArray text;
    if (!readInput(path, text, exitCode))
        return false;
    model = kez::programStartModel();
    if (kez::readConfigurationText(model, text, nullptr).settingLines > 0)
        return true;
    exitCode = fail(UsageError, inputName(path) + QStringLiteral(" holds no configuration lines"));
    return false;
}

} // namespace kezctl
