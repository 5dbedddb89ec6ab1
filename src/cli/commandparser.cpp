// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandparser.h"

#include "kezctlcommands.h"
#include "kezctloutput.h"

namespace kezctl {

namespace {
const QString HelpOption = QStringLiteral("help");
// These two names must match the spelling in the command table, as parse() looks them up by name.
const QString TimeoutOption = QStringLiteral("timeout");
const QString DeadlineOption = QStringLiteral("deadline");
} // namespace

// Keeps a reference to the entry, which must outlive this parser. The table supplies every option
// but help, which is added here. An option with an empty value name is a plain switch to Qt.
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

// Worded as kezctl's own messages are: "unknown option --frob", "missing value after
// '--telnet'", without Qt's capital and full stop.
QString CommandParser::parseError() const
{
    // Only the first unknown option is named. One character gets a single dash and longer names
    // two: "x" becomes "-x", "frob" becomes "--frob".
    const QStringList unknown = m_parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString &name = unknown.front();
        return QStringLiteral("unknown option ") +
               (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    QString text = m_parser.errorText();
    if (text.endsWith(u'.'))
        text.chop(1);
    // The text must not be empty here, since its first character is accessed.
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

bool CommandParser::parse(const QStringList &arguments, int &exitCode)
{
    if (!m_parser.parse(QStringList{m_entry.name} + arguments)) {
        exitCode = wrongCall(parseError());
        return false;
    }
    if (m_parser.isSet(HelpOption)) {
        exitCode = writeOut(helpText(), Success);
        return false;
    }
    // Handles both time options alike, pairing each name with the member that receives its value.
    for (const auto &[name, seconds] :
         {std::pair{TimeoutOption, &m_timeoutSeconds}, std::pair{DeadlineOption, &m_deadlineSeconds}}) {
        // optionNames() lists just the options found on the command line, by the name used there.
        // A command without --deadline is thus skipped and keeps 0, but a short alias added to the
        // table would not be noticed here.
        if (!m_parser.optionNames().contains(name))
            continue;
        bool isNumber = false;
        *seconds = m_parser.value(name).toInt(&isNumber);
        // Rejecting 0 leaves it free to mean "not given" in the accessors. The member already
        // holds the rejected number at this point, so the values are meaningful only after parse()
        // has returned true.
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
    // Only the first line, Qt's own usage line, is replaced; its newline stays and separates the
    // new text from the rest.
    const qsizetype usageEnd = text.indexOf(u'\n');
    text.replace(0, usageEnd,
                 wrapText(QStringLiteral("Usage: kezctl ") + m_entry.name, m_entry.usage, 4));
    return text.toLocal8Bit();
}

} // namespace kezctl
