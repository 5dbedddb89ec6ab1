// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QStringList>

namespace kezctl {

struct CommandEntry;

/// The arguments of one kezctl command, parsed as its entry in the command table says, with
/// -h/--help: answers --help and wrong calls itself.
class CommandParser
{
public:
    explicit CommandParser(const CommandEntry &entry);

    /// Parses; returns false with the exit status in `exitCode` when the command is done:
    /// its help was printed (0) or the call is wrong (2, told on standard error).
    bool parse(const QStringList &arguments, int &exitCode);

    bool isSet(const QString &option) const { return m_parser.isSet(option); }
    QString value(const QString &option) const { return m_parser.value(option); }
    QStringList positional() const { return m_parser.positionalArguments(); }
    /// The --timeout value in seconds, 0 when not given.
    int timeoutSeconds() const { return m_timeoutSeconds; }
    /// The --deadline value in seconds, 0 when not given.
    int deadlineSeconds() const { return m_deadlineSeconds; }
    /// Tells a wrong call of this command and returns its exit status.
    int wrongCall(const QString &message) const;

private:
    /// Why the arguments could not be parsed, in kezctl's words.
    QString parseError() const;
    QByteArray helpText() const;

    const CommandEntry &m_entry;
    QCommandLineParser m_parser;
    int m_timeoutSeconds = 0;
    int m_deadlineSeconds = 0;
};

} // namespace kezctl
