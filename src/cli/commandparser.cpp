#include "commandparser.h"

#include "kezctlcommands.h"
#include "kezctloutput.h"

namespace kezctl {

namespace {
const QString HelpOption = QStringLiteral("help");
const QString TimeoutOption = QStringLiteral("timeout");
const QString DeadlineOption = QStringLiteral("deadline");
} // namespace

CommandParser::CommandParser(const CommandEntry &entry) : m_entry(entry)
{
    m_parser.setApplicationDescription(wrapText(QString(), entry.description, 0));
    m_parser.addOption(QCommandLineOption({QStringLiteral("h"), HelpOption},
                                          QStringLiteral("Show this help and exit.")));
    for (const OptionEntry &option : entry.options)
        m_parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
    for (const ArgumentEntry &argument : entry.arguments)
        m_parser.addPositionalArgument(argument.name, argument.description, argument.syntax);
}

bool CommandParser::parse(const QStringList &arguments, int &exitCode)
{
    if (!m_parser.parse(QStringList{m_entry.name} + arguments)) {
        exitCode = wrongCall(m_parser.errorText());
        return false;
    }
    if (m_parser.isSet(HelpOption)) {
        exitCode = writeOut(helpText(), Success);
        return false;
    }
    for (const auto &[name, seconds] :
         {std::pair{TimeoutOption, &m_timeoutSeconds}, std::pair{DeadlineOption, &m_deadlineSeconds}}) {
        if (!m_parser.optionNames().contains(name))
            continue;
        bool isNumber = false;
        *seconds = m_parser.value(name).toInt(&isNumber);
        if (!isNumber || *seconds < 1 || *seconds > 86400) {
            exitCode = wrongCall(QStringLiteral("--%1 takes whole seconds from 1 to 86400").arg(name));
            return false;
        }
    }
    return true;
}

int CommandParser::wrongCall(const QString &message) const
{
    return fail(UsageError, m_entry.name + QStringLiteral(": ") + message);
}

// Qt's help with the usage line of the command table: "Usage: kezctl NAME USAGE".
QByteArray CommandParser::helpText() const
{
    QString text = m_parser.helpText();
    const qsizetype usageEnd = text.indexOf(u'\n');
    text.replace(0, usageEnd,
                 wrapText(QStringLiteral("Usage: kezctl ") + m_entry.name, m_entry.usage, 4));
    return text.toLocal8Bit();
}

} // namespace kezctl
