#pragma once

#include <QCommandLineParser>
#include <QStringList>

namespace kezctl {

/// The options of one kezctl command, with -h/--help: parses the command's arguments and
/// answers --help and wrong calls itself.
class CommandParser
{
public:
    CommandParser(QString command, const QString &description);

    QCommandLineParser &parser() { return m_parser; }
    /// Adds --timeout SECONDS, read into LinkTimings by timeoutSeconds().
    void addTimeoutOption();

    /// Parses; returns false with the exit status in `exitCode` when the command is done:
    /// its help was printed (0) or the call is wrong (2, told on standard error).
    bool parse(const QStringList &arguments, int &exitCode);
    /// The --timeout value in seconds, 0 when not given; -1 when it is no whole number
    /// from 1 to 86400 (told as a wrong call by parse()).
    int timeoutSeconds() const { return m_timeoutSeconds; }
    /// Tells a wrong call of this command and returns its exit status.
    int wrongCall(const QString &message) const;

private:
    QString m_command;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_timeout;
    bool m_hasTimeout = false;
    int m_timeoutSeconds = 0;
};

} // namespace kezctl
