// kez-config: the configuration editor.

#include "document/linkcontroller.h"
#include "ui/mainwindow.h"
#include "ui/welcomewindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QScreen>

namespace {

// The program's name in paths and --version; its windows say "KEZ Configuration".
void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("kez-config"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KEZ_VERSION));
}

/// The file to open, if one was given. --help and --version answer here and end the
/// program, before any window system is needed.
QString fileToOpen(int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    nameTheApplication();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prepares and changes the configuration of KEZ-8 and KEZ-16 amplifiers."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE.kez"),
                                 QStringLiteral("A configuration file to open, as File / Import "
                                                "does."),
                                 QStringLiteral("[FILE.kez]"));
    parser.process(core);
    if (parser.positionalArguments().size() > 1)
        parser.showHelp(2);
    return parser.positionalArguments().value(0);
}

} // namespace

int main(int argc, char *argv[])
{
    const QString file = fileToOpen(argc, argv);
    QApplication application(argc, argv);
    nameTheApplication();
    QApplication::setDesktopFileName(QStringLiteral("io.kezconfig.KezConfig"));

    kez::MainWindow window;
    window.adjustSize();
    window.fitOnScreen(window.screen()->availableGeometry());
    window.show();

    kez::WelcomeWindow welcome(&window);
    welcome.move(window.screen()->availableGeometry().center() - welcome.rect().center());
    if (file.isEmpty())
        welcome.show();
    else
        window.linkController()->importFile(file);

    return QApplication::exec();
}
