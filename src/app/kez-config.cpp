// kez-config: the configuration editor.

#include "ui/mainwindow.h"
#include "ui/welcomewindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KEZ Configuration"));

    kez::MainWindow window;
    window.adjustSize();
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();

    kez::WelcomeWindow welcome(&window);
    welcome.move(window.screen()->availableGeometry().center() - welcome.rect().center());
    welcome.show();

    return QApplication::exec();
}
