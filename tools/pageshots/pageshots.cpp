// SPDX-License-Identifier: GPL-3.0-or-later
// pageshots: renders every page of the main window, the welcome window and the About box
// to PNG files, offscreen, after loading the KEZ-16 template or a given .kez file.
//
//   pageshots OUTPUT_FOLDER [FILE.kez]

#include "config/configwriter.h"
#include "config/templates.h"
#include "config/wholefile.h"
#include "ui/dialogs.h"
#include "ui/favoritesmatrix.h"
#include "ui/groupsmatrix.h"
#include "ui/mainwindow.h"
#include "ui/welcomewindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTabWidget>

#include <cstdio>

namespace {

// Returns false after a message on stderr when the file can't be written, and leaves it to the
// caller to go on. Only paths that were really written go to stdout.
bool save(QWidget *widget, const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name + QLatin1String(".png"));
    QApplication::processEvents(); // let text views lay themselves out first
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "pageshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before the QApplication, whose constructor picks the platform. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Qt has already taken out the options it handles itself, such as -platform, so the count
    // below sees just the program's own arguments.
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "usage: pageshots OUTPUT_FOLDER [FILE.kez]\n");
        return 2;
    }
    QDir folder(args[0]);
    // Creates the folder itself along with any missing parents, and succeeds if it is already
    // there.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "pageshots: cannot create %s\n", qPrintable(args[0]));
        return 2;
    }

    QByteArray text = kez::joinKezLines(kez::templateLines(kez::UnitModel::Kez16));
    if (args.size() == 2) {
        QString error;
        if (!kez::readWholeFile(args[1], text, error)) {
            std::fprintf(stderr, "pageshots: %s: %s\n", qPrintable(args[1]), qPrintable(error));
            return 2;
        }
    }

    kez::MainWindow window;
    window.document().loadText(text);
    window.show();

    // Indexed by tab number in the loop below, so a new page needs its name here at the same
    // position; without one the loop would read past the end.
    static const char *const names[] = {"1-configuration-file",
                                        "2-source-zone-naming",
                                        "3-favorite-group-naming",
                                        "4-zone-audio-controls",
                                        "5-eq-presets",
                                        "6-favorites",
                                        "7-groups",
                                        "8-network"};
    bool ok = true;
    for (int page = 0; page < window.pages()->count(); ++page) {
        window.showPage(kez::MainWindow::Page(page));
        // The call stands left of && so that it runs even after a failure: one unwritable picture
        // doesn't stop the others.
        ok = save(&window, folder, QLatin1String(names[page])) && ok;
    }

    // The two EQ pages again with the response panel below them; the user's choice of
    // showing it is put back afterwards.
    QAction *response = window.action(QStringLiteral("EQ Response"));
    const bool shown = response->isChecked();
    response->setChecked(true);
    for (const auto &[page, name] :
         {std::pair{kez::MainWindow::ZoneAudioControls, "4-zone-audio-controls-response"},
          std::pair{kez::MainWindow::EqPresets, "5-eq-presets-response"}}) {
        window.pages()->setCurrentIndex(page);
        ok = save(&window, folder, QLatin1String(name)) && ok;
    }
    response->setChecked(shown);

    kez::WelcomeWindow welcome;
    welcome.show();
    ok = save(&welcome, folder, QStringLiteral("welcome")) && ok;

    QMessageBox *about = kez::createAboutBox(nullptr);
    // Shown with show(), not exec(), which would wait here for someone to close the box.
    about->show();
    ok = save(about, folder, QStringLiteral("about")) && ok;
    about->close();
    // 1 means some picture is missing; 2, above, means that nothing was drawn.
    return ok ? 0 : 1;
}
