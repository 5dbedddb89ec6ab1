// SPDX-License-Identifier: GPL-3.0-or-later
// kez-config: the configuration editor.

#include "document/linkcontroller.h"
#include "ui/mainwindow.h"
#include "ui/welcomewindow.h"
#include "ui/windowplacement.h"

#include "kezversion.h"
#include "versionoption.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace {

// The program's name in paths and -V/--version; its windows say "KEZ Configuration". The
// organisation names the settings folder: ~/.config/kez-config/.
void nameTheApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("kez-config"));
    QCoreApplication::setApplicationName(QStringLiteral("kez-config"));
    QCoreApplication::setApplicationVersion(QLatin1StringView(kez::Version));
}

// Earlier versions kept their settings under "Unknown Organization": the remembered host,
// port and folders come along once.
void keepEarlierSettings()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString earlier = folder + QStringLiteral("/Unknown Organization/kez-config.conf");
    const QString now = QSettings().fileName();
    if (!QFileInfo::exists(now) && QFileInfo::exists(earlier)) {
        QDir().mkpath(QFileInfo(now).path());
        QFile::copy(earlier, now);
    }
}

/// The file to open, if one was given. --help and -V/--version answer here and end the
/// program, before any window system is needed.
QString fileToOpen(int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    nameTheApplication();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prepares and changes the configuration of KEZ-8 and KEZ-16 amplifiers."));
    parser.addHelpOption();
    kez::VersionOption::addTo(parser);
    parser.addPositionalArgument(QStringLiteral("FILE.kez"),
                                 QStringLiteral("A configuration file to open, as File / Import "
                                                "does."),
                                 QStringLiteral("[FILE.kez]"));
    parser.process(core);
    kez::VersionOption::answer(parser);
    if (parser.positionalArguments().size() > 1) {
        std::fputs("kez-config: only one file can be opened\n", stderr);
        std::exit(2);
    }
    return parser.positionalArguments().value(0);
}

} // namespace

int main(int argc, char *argv[])
{
    const QString file = fileToOpen(argc, argv);
    QApplication application(argc, argv);
    nameTheApplication();
    keepEarlierSettings();
    QApplication::setDesktopFileName(QStringLiteral("io.kezconfig.KezConfig"));

    kez::MainWindow window;
    window.adjustSize();
    kez::fitOnScreen(window, window.screen()->availableGeometry());
    window.show();

    kez::WelcomeWindow welcome(&window);
    welcome.move(window.screen()->availableGeometry().center() - welcome.rect().center());
    if (file.isEmpty())
        welcome.show();
    else
        window.linkController()->importFile(file);

    return QApplication::exec();
}
