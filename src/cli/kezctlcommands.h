// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kezctl {

class CommandParser;

/// One option of a command, as its help lists it.
struct OptionEntry
{
    QStringList names;   ///< "o", "output": one letter is -o, longer is --output
    QString valueName;   ///< what follows it ("FILE"); empty for a switch
    QString description; ///< the sentence in the command's help
};

/// One positional argument of a command, as its help lists it.
struct ArgumentEntry
{
    QString name;
    QString description;
    QString syntax; ///< how the usage line shows it when not as `name` ("[UNIT]")
};

/// One kezctl command: what its help and the program's help say of it, and what runs it.
struct CommandEntry
{
    QString name;
    QString usage;       ///< what follows "kezctl NAME" in both helps
    QString summary;     ///< the program's help, under the usage
    QString description; ///< the command's own help, under the usage
    QList<OptionEntry> options;
    QList<ArgumentEntry> arguments;
    /// Runs the command once its arguments parsed; returns the exit status.
    int (*run)(CommandParser &command);
};

/// Every command, in the order the program's help lists them.
const QList<CommandEntry> &kezctlCommands();
/// The command called `name`, or nullptr.
const CommandEntry *findCommand(const QString &name);
/// kezctl --help: the commands from the table, then what holds for all of them.
QByteArray programHelp();
/// `text` broken between words into lines of at most 80 columns; the first begins with
/// `first`, the others with `indent` spaces.
QString wrapText(const QString &first, const QString &text, int indent);

} // namespace kezctl
