/*
 * Parses one command's arguments and settles help requests and wrong calls itself, handing back an
 * exit status instead of ending the process. Callers add their own options and, if wanted, the
 * timeout before parse(), and carry on only when it returns true. Each refusal goes through
 * wrongCall(), which puts the command's name before the message.
 */
#include "commandparser.h"

#include "kezctloutput.h"

namespace kezctl {

CommandParser::CommandParser(QString command, const QString &description)
    : m_command(std::move(command)), m_help({QStringLiteral("h"), QStringLiteral("help")},
                                            QStringLiteral("Show this help and exit.")),
      m_timeout(QStringLiteral("timeout"),
                QStringLiteral("Give up after this much silence from a unit (default 30 over "
                               "telnet, 5 for a serial download)."),
                QStringLiteral("SECONDS"))
{
    m_parser.setApplicationDescription(description);
    m_parser.addOption(m_help);
}

void CommandParser::addTimeoutOption()
{
    m_parser.addOption(m_timeout);
    m_hasTimeout = true;
}

bool CommandParser::parse(const QStringList &arguments, int &exitCode)
{
    // QCommandLineParser takes the first entry as the program name and skips it, so without
    // m_command the first real argument would be lost.
    if (!m_parser.parse(QStringList{m_command} + arguments)) {
        exitCode = wrongCall(m_parser.errorText());
        return false;
    }
    if (m_parser.isSet(m_help)) {
        exitCode = printCommandHelp(m_parser, m_command);
        return false;
    }
    if (m_hasTimeout && m_parser.isSet(m_timeout)) {
        bool isNumber = false;
        const int seconds = m_parser.value(m_timeout).toInt(&isNumber);
        if (!isNumber || seconds < 1 || seconds > 86400) {
            exitCode = wrongCall(QStringLiteral("--timeout takes whole seconds from 1 to 86400"));
            return false;
        }
        m_timeoutSeconds = seconds;
    }
    return true;
}

int CommandParser::wrongCall(const QString &message) const
{
    return fail(UsageError, m_command + QStringLiteral(": ") + message);
}

} // namespace kezctl
