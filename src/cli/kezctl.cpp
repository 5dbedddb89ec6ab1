// SPDX-License-Identifier: GPL-3.0-or-later
// kezctl: checks, formats and prints configuration texts, and reads and writes units, from
// the command line.

#include "commandparser.h"
#include "kezctlcommands.h"
#include "kezctloutput.h"
#include "kezversion.h"
#include "versionoption.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

using namespace kezctl;

int main(int argc, char *argv[])
{
    // A PDF report lays out text with QtGui, which needs a platform; the offscreen one serves
    // without a display. Every other command is QtCore alone.
    const bool needsGui = argc > 1 && QByteArrayView(argv[1]) == "report";
    // Under cron, ssh or root there may be no runtime folder, which the platform would
    // warn about on every report: it gets a private one for the run.
    std::unique_ptr<QTemporaryDir> runtimeFolder;
    if (needsGui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtimeFolder = std::make_unique<QTemporaryDir>();
            if (runtimeFolder->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
        }
    }
    const std::unique_ptr<QCoreApplication> application =
        needsGui ? std::make_unique<QGuiApplication>(argc, argv)
                 : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kezctl"));
    QCoreApplication::setApplicationVersion(QLatin1StringView(kez::Version));

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return fail(UsageError, QStringLiteral("no command given (try kezctl --help)"));
    const QString first = args.takeFirst();
    if (first == QLatin1String("-h") || first == QLatin1String("--help"))
        return writeOut(programHelp(), Success);
    if (kez::VersionOption::names(first))
        return writeOut(QByteArray("kezctl ") + kez::Version + '\n', Success);
    if (first.startsWith(u'-'))
        return fail(UsageError, QStringLiteral("unknown option ") + first +
                                    QStringLiteral(" (try kezctl --help)"));
    const CommandEntry *entry = findCommand(first);
    if (!entry)
        return fail(UsageError, QLatin1String("unknown command \"") + first +
                                    QLatin1String("\" (try kezctl --help)"));
    CommandParser command(*entry);
    int exitCode = Success;
    if (!command.parse(args, exitCode))
        return exitCode;
    return entry->run(command);
}
