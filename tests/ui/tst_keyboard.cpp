// SPDX-License-Identifier: GPL-3.0-or-later
#include "uitesthelpers.h"

#include "config/configurationreader.h"
#include "document/linkcontroller.h"
#include "ui/favoritesmatrix.h"
#include "ui/favoritespage.h"
#include "ui/groupsmatrix.h"
#include "ui/groupspage.h"
#include "ui/namegrid.h"
#include "ui/namingpages.h"
#include "ui/zoneaudiopage.h"

#include <QMenuBar>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace kez;
using namespace kez::test;

namespace {

/// What the focus is on, as a user would name it: the control's accessible name, else its
/// text or class.
QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    if (qobject_cast<QTabBar *>(focus))
        return QStringLiteral("page tabs");
    if (!focus->accessibleName().isEmpty())
        return focus->accessibleName();
    if (auto *button = qobject_cast<QAbstractButton *>(focus))
        return button->text();
    return QString::fromLatin1(focus->metaObject()->className());
}

/// The controls that Tab (or Shift+Tab) visits from the page tabs until it is back on them.
QStringList tabChain(Qt::Key key)
{
    QStringList chain;
    for (int step = 0; step < 60; ++step) {
        QTest::keyClick(QApplication::focusWidget(), key);
        chain << focusName();
        if (chain.back() == QLatin1String("page tabs"))
            break;
    }
    return chain;
}

/// Collects the regions a widget is asked to paint.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void tabVisitsEveryControl_data();
    void tabVisitsEveryControl();
    void tabLeavesANameBeingEdited();
    void theCellLeftIsDrawnAgain();
    void favoritesMatrixShowsFocus();
    void slidersDropTheirFocusMarks();
    void focusIsPlainToSee();
    void listsShowTheirFocusAsPanesDo_data();
    void listsShowTheirFocusAsPanesDo();
    void arrowKeysKeepTheDspModeList();
    void menusOpenByTheirLetters();
    void saveWritesTheOpenFileInPlace();
    void saveWithoutAFileExports();
    void ctrlQExits();
    void statusSaysWhatHappenedLast_data();
    void statusSaysWhatHappenedLast();
    void spaceActsOnTheSelectedCell_data();
    void spaceActsOnTheSelectedCell();
};

void TestKeyboard::tabVisitsEveryControl_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("chain"); // from the page tabs, Tab after Tab

    QTest::newRow("Configuration File")
        << int(MainWindow::ConfigurationFilePage)
        << QStringList{"Configuration text", "Output", "page tabs"};
    QTest::newRow("Source / Zone Naming") << int(MainWindow::SourceZoneNaming)
                                          << QStringList{"Zone Names", "Source Names", "page tabs"};
    QTest::newRow("Favorite / Group Naming")
        << int(MainWindow::FavoriteGroupNaming)
        << QStringList{"Favorite Names", "Group Names", "page tabs"};
    // DSP mode 0 leaves the EQ, tone and system EQ controls disabled.
    QTest::newRow("Zone Audio Controls")
        << int(MainWindow::ZoneAudioControls)
        << QStringList{"Volume", "Balance", "Zones", "DSP Mode", "Copy to Zones...",
                       "page tabs"};
    QTest::newRow("EQ Presets") << int(MainWindow::EqPresets)
                                << QStringList{"32 Hz band",   "64 Hz band",  "125 Hz band",
                                               "250 Hz band",  "500 Hz band", "1K Hz band",
                                               "2K Hz band",   "4K Hz band",  "8K Hz band",
                                               "16K Hz band",  "Preset Name", "Presets",
                                               "Quick EQ Presets", "Save",    "Delete",
                                               "page tabs"};
    QTest::newRow("Favorites") << int(MainWindow::Favorites)
                               << QStringList{"Favorite routing, zones by sources", "Favorites",
                                              "page tabs"};
    QTest::newRow("Groups") << int(MainWindow::Groups)
                            << QStringList{"Group membership, zones by groups", "page tabs"};
    QTest::newRow("Network") << int(MainWindow::Network)
                             << QStringList{"Enable DHCP?", "Lock Front Panel?",
                                            "Front Panel IR Lockout?", "Display Brightness",
                                            "page tabs"};
}

// Tab goes through every control of a page and back to the page tabs, and Shift+Tab
// goes the same way back: no grid or pane keeps the focus.
void TestKeyboard::tabVisitsEveryControl()
{
    QFETCH(int, page);
    QFETCH(QStringList, chain);
    auto window = loadedWindow(templateLines(UnitModel::Kez16));
    clickTab(*window, MainWindow::Page(page));
    window->pages()->tabBar()->setFocus(Qt::TabFocusReason);

    QCOMPARE(tabChain(Qt::Key_Tab), chain);
    QStringList backwards = chain;
    backwards.removeLast();
    std::reverse(backwards.begin(), backwards.end());
    QCOMPARE(tabChain(Qt::Key_Backtab), backwards << "page tabs");
    QVERIFY(!window->configPane()->toPlainText().contains(u'\t'));
}

void TestKeyboard::tabLeavesANameBeingEdited()
{
    auto window = loadedWindow(templateLines(UnitModel::Kez16));
    clickTab(*window, MainWindow::SourceZoneNaming);
    NameGrid *zones = window->sourceZoneNamingPage()->zoneGrid();
    zones->setFocus(Qt::TabFocusReason);
    QTest::keyClick(zones, Qt::Key_Down);
    QTest::keyClick(zones, 'P'); // opens the editor, as typing does
    QTest::keyClicks(QApplication::focusWidget(), "atio");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    QCOMPARE(focusName(), "Source Names");
    QCOMPARE(zones->nameModel()->data(zones->nameModel()->index(1, 1), Qt::EditRole).toString(),
             "Patio");
}

// A click on a row's label makes its name the current cell; the name left is drawn again
// without its frame, so that one cell alone shows as current.
void TestKeyboard::theCellLeftIsDrawnAgain()
{
    auto window = loadedWindow(templateLines(UnitModel::Kez16));
    clickTab(*window, MainWindow::SourceZoneNaming);
    NameGrid *zones = window->sourceZoneNamingPage()->zoneGrid();
    const auto clickLabel = [zones](int row) {
        const QRect label = zones->visualRect(zones->nameModel()->index(row, 0));
        QTest::mouseClick(zones->viewport(), Qt::LeftButton, {}, label.center());
    };
    clickLabel(2);
    QCOMPARE(zones->currentIndex().row(), 2);
    QTest::qWait(20);
    PaintRecorder recorder(zones->viewport());
    clickLabel(3);
    QCOMPARE(zones->currentIndex(), zones->nameModel()->index(3, 1));
    QTRY_VERIFY(recorder.painted.contains(zones->visualRect(zones->nameModel()->index(2, 1))));
}

void TestKeyboard::favoritesMatrixShowsFocus()
{
    auto window = loadedWindow(templateLines(UnitModel::Kez16));
    clickTab(*window, MainWindow::Favorites);
    FavoritesMatrix *matrix = window->favoritesPage()->matrix();
    window->pages()->tabBar()->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    PaintRecorder recorder(matrix->viewport());
    QTest::keyClick(window->pages()->tabBar(), Qt::Key_Tab);
    QVERIFY(matrix->hasFocus());
    QTRY_VERIFY(recorder.painted.contains(matrix->cellRect(matrix->selectedCell())));
}

/// What the screen shows of `widget`, as its window last painted it.
QImage onScreen(QWidget *widget)
{
    const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), origin.x(), origin.y(), widget->width(),
                     widget->height())
        .toImage();
}

// Every slider of the zone page looks on screen, once Tab has moved past it, as it did
// before it had the focus.
void TestKeyboard::slidersDropTheirFocusMarks()
{
    auto window = loadedWindow(templateLines(UnitModel::Kez16) + QByteArrayList{"[EO1M1]"});
    clickTab(*window, MainWindow::ZoneAudioControls);
    // A first Tab and Shift+Tab: from then on the style draws for a keyboard user.
    window->pages()->tabBar()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::qWait(50);
    const QList<QSlider *> sliders =
        window->page(MainWindow::ZoneAudioControls)->findChildren<QSlider *>();
    QList<QImage> before;
    for (QSlider *slider : sliders)
        before << onScreen(slider);

    int visited = 0;
    for (int step = 0; step < 40 && visited < sliders.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::qWait(10);
        if (qobject_cast<QSlider *>(QApplication::focusWidget()))
            ++visited;
    }
    window->pages()->tabBar()->setFocus(Qt::TabFocusReason);
    QTest::qWait(50);
    QVERIFY(visited > 10); // the bands, volume and balance
    for (int i = 0; i < sliders.size(); ++i)
        QVERIFY2(onScreen(sliders[i]) == before[i], qPrintable(sliders[i]->accessibleName()));
}

namespace {

/// A shown, active main window with nothing loaded.
std::unique_ptr<MainWindow> activeWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("main window not active");
    return window;
}

/// The letters of the items that have one, in menu order, and whether each has one.
QStringList mnemonics(const QList<QAction *> &items, bool &everyItemHasOne)
{
    QStringList letters;
    everyItemHasOne = true;
    for (const QAction *item : items) {
        if (item->isSeparator())
            continue;
        const QString letter = QKeySequence::mnemonic(item->text()).toString();
        everyItemHasOne = everyItemHasOne && !letter.isEmpty();
        letters << letter;
    }
    return letters;
}

} // namespace

// Alt and a letter open a menu, and in it a letter chooses an item: every menu and item
// has a letter, none shared within its menu.
/// How many of `area`'s pixels on screen, inside `widget`, are in the highlight colour.
int highlightedPixels(QWidget *widget, const QRect &area)
{
    const QImage shown = onScreen(widget);
    const QRgb highlight = widget->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += shown.pixel(x, y) == highlight;
    }
    return count;
}

// The page tab and the text pane that have the focus wear a frame in the highlight colour
// all around; the one that loses the focus loses its frame.
void TestKeyboard::focusIsPlainToSee()
{
    auto window = loadedWindow(kez8With());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTabBar *tabs = window->pages()->tabBar();
    QPlainTextEdit *pane = window->configPane();
    const QRect tab = tabs->tabRect(tabs->currentIndex());
    // A frame all around: at least the area's perimeter, less its corners.
    const auto framed = [](QWidget *widget, const QRect &area) {
        return highlightedPixels(widget, area) >= area.width() + area.height();
    };

    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(pane->hasFocus());
    QTRY_VERIFY(framed(pane, pane->rect()));
    QVERIFY(!framed(tabs, tab));

    QTest::keyClick(pane, Qt::Key_Backtab);
    QVERIFY(tabs->hasFocus());
    QTRY_VERIFY(framed(tabs, tab));
    QTRY_VERIFY(!framed(pane, pane->rect()));
}

/// Whether each edge of `widget` is drawn in the highlight colour, as the focus frame of the
/// page tabs and the text panes is.
bool framedAllAround(QWidget *widget)
{
    const QRect ring = widget->rect();
    const QRect sides[] = {{ring.topLeft(), QSize(ring.width(), 1)},
                           {ring.bottomLeft(), QSize(ring.width(), 1)},
                           {ring.topLeft(), QSize(1, ring.height())},
                           {ring.topRight(), QSize(1, ring.height())}};
    for (const QRect &side : sides) {
        const int length = std::max(side.width(), side.height());
        if (highlightedPixels(widget, side) < length * 9 / 10)
            return false;
    }
    return true;
}

void TestKeyboard::listsShowTheirFocusAsPanesDo_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("zones") << int(MainWindow::ZoneAudioControls);
    QTest::newRow("presets") << int(MainWindow::EqPresets);
    QTest::newRow("favorites") << int(MainWindow::Favorites);
}

// A list clicked wears the frame of the focused page tab and pane; Tab takes it away.
void TestKeyboard::listsShowTheirFocusAsPanesDo()
{
    QFETCH(int, page);
    auto window = loadedWindow(kez8With());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    clickTab(*window, MainWindow::Page(page));
    QListWidget *list = nameListOn(*window, MainWindow::Page(page));
    QVERIFY(!framedAllAround(list));

    clickRow(list, 1);
    QVERIFY(list->hasFocus());
    QTRY_VERIFY(framedAllAround(list));

    QTest::keyClick(list, Qt::Key_Tab);
    QVERIFY(!list->hasFocus());
    QTRY_VERIFY(!framedAllAround(list));
}

// An arrow key on the DSP mode list changes the mode, and the focus stays on the list, so
// the next arrow key changes it again.
void TestKeyboard::arrowKeysKeepTheDspModeList()
{
    auto window = loadedWindow(kez8With());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    clickTab(*window, MainWindow::ZoneAudioControls);
    window->pages()->tabBar()->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 4; ++step) // Volume, Balance, Zones, DSP Mode
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QComboBox *modes = window->zoneAudioPage()->modeList();
    QVERIFY(modes->hasFocus());
    QCOMPARE(modes->currentIndex(), 0);

    for (int mode = 1; mode <= 3; ++mode) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY2(modes->hasFocus(), qPrintable(focusName()));
        QCOMPARE(modes->currentIndex(), mode);
        QCOMPARE(int(window->model().zone(1).dspMode), mode);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(int(window->model().zone(1).dspMode), 2);
}

void TestKeyboard::menusOpenByTheirLetters()
{
    auto window = activeWindow();
    QList<QList<QAction *>> menus{window->menuBar()->actions()};
    for (QAction *top : window->menuBar()->actions()) {
        if (top->menu())
            menus << top->menu()->actions();
    }
    for (const QList<QAction *> &items : menus) {
        bool everyItemHasOne = false;
        const QStringList letters = mnemonics(items, everyItemHasOne);
        QVERIFY2(everyItemHasOne, qPrintable(letters.join(u',')));
        QCOMPARE(QSet<QString>(letters.cbegin(), letters.cend()).size(), letters.size());
    }

    QMenu *file = window->menuBar()->actions().front()->menu();
    pressKeys(window.get(), QKeySequence(Qt::ALT | Qt::Key_F));
    QTRY_COMPARE(QApplication::activePopupWidget(), file);
    // I chooses Import, whose file dialog (File Mode) is cancelled.
    QSignalSpy finished(window->linkController(), &LinkController::commandFinished);
    answerFileDialog(QString());
    QTest::keyClick(file, Qt::Key_I);
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!QApplication::activePopupWidget());
}

// Ctrl+O opens a file; after an edit made with the keys, Ctrl+S writes that file again
// with no dialog, and the title no longer marks the configuration changed.
void TestKeyboard::saveWritesTheOpenFileInPlace()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("site.kez"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(joinKezLines(templateLines(UnitModel::Kez8)));
    file.close();

    auto window = activeWindow();
    QSignalSpy finished(window->linkController(), &LinkController::commandFinished);
    answerFileDialog(path);
    pressKeys(window.get(), QKeySequence::Open);
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(window->windowTitle().contains(QLatin1String("site.kez")));
    window->activateWindow(); // as the window system does when the file dialog closes
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    clickTab(*window, MainWindow::Groups);
    GroupsMatrix *matrix = window->groupsPage()->matrix();
    clickCell(matrix, {3, 2});
    QTest::keyClick(matrix, Qt::Key_Space);
    QTest::keyRelease(matrix, Qt::Key_Space); // as the window sees a key let go
    QTRY_VERIFY(window->windowTitle().endsWith(u'*'));

    // A dialog would hold up Ctrl+S; it is noted and closed. The guard ends with the test.
    bool dialogShown = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&dialogShown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->reject();
        }
    });
    guard.start(500);
    pressKeys(window.get(), QKeySequence::Save);
    QTRY_COMPARE(finished.size(), 2);
    QVERIFY(!dialogShown);
    QVERIFY(!window->windowTitle().endsWith(u'*'));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(readConfiguration(file.readAll()).isMember(3, 2));
}

// With no file open (a template, or a unit), Ctrl+S is Export: its dialog asks where.
void TestKeyboard::saveWithoutAFileExports()
{
    auto window = loadedWindow(kez8With());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QSignalSpy finished(window->linkController(), &LinkController::commandFinished);
    QString proposed = QStringLiteral("(no dialog)");
    answerFileDialog(QString(), &proposed);
    pressKeys(window.get(), QKeySequence::Save);
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(proposed != QLatin1String("(no dialog)"));
}

void TestKeyboard::ctrlQExits()
{
    auto window = loadedWindow(kez8With());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(!window->isVisible());
}

void TestKeyboard::statusSaysWhatHappenedLast_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("folderGone");
    QTest::addColumn<QString>("status"); // with the file and the undo step for FILE and STEP
    QTest::addColumn<bool>("goesWithAnEdit"); // else a failure, which stays

    const QKeySequence redo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("Ctrl+S saves")
        << QKeySequence(QKeySequence::Save) << false << " Saved to FILE" << true;
    QTest::newRow("Ctrl+S fails")
        << QKeySequence(QKeySequence::Save) << true << " Cannot save FILE: " << false;
    QTest::newRow("Ctrl+Z undoes")
        << QKeySequence(QKeySequence::Undo) << false << " Undone: STEP" << true;
    QTest::newRow("Ctrl+Shift+Z redoes") << redo << false << " Redone: STEP" << true;
}

// Each command says in the status line how it ended, so an earlier command's words do not
// stay behind: here a report saved before.
void TestKeyboard::statusSaysWhatHappenedLast()
{
    QFETCH(QKeySequence, keys);
    QFETCH(bool, folderGone);
    QFETCH(QString, status);
    QFETCH(bool, goesWithAnEdit);

    QTemporaryDir folder;
    const QString path = QFileInfo(folder.filePath(QStringLiteral("site.kez"))).absoluteFilePath();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(joinKezLines(templateLines(UnitModel::Kez8)));
    file.close();
    auto window = activeWindow();
    window->linkController()->importFile(path);
    clickTab(*window, MainWindow::ZoneAudioControls);
    QTest::keyClick(window->zoneAudioPage()->volumeSlider(), Qt::Key_Left);
    const QString step = window->document().undoStack()->undoText();
    QVERIFY(!step.isEmpty());
    if (keys == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))
        pressKeys(window.get(), QKeySequence::Undo);
    if (folderGone)
        QVERIFY(folder.remove());
    window->setStatusText(QStringLiteral(" Report saved to /home/me/report2.pdf"));

    if (folderGone) {
        whenModalShows<QMessageBox>([](QMessageBox *box) { // the failure, told
            QVERIFY(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
    }
    pressKeys(window.get(), keys);
    const QString expected = QString(status).replace("FILE", path).replace("STEP", step);
    QTRY_VERIFY2(window->statusText().startsWith(expected), qPrintable(window->statusText()));

    // What a command did is old news after the next edit; what went wrong is not.
    QTest::keyClick(window->zoneAudioPage()->volumeSlider(), Qt::Key_Left);
    QCOMPARE(window->statusText().isEmpty(), goesWithAnEdit);
}

void TestKeyboard::spaceActsOnTheSelectedCell_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("groups: Space toggles a membership") << int(MainWindow::Groups);
    QTest::newRow("favorites: Space routes a source") << int(MainWindow::Favorites);
}

// Reached with Tab and moved with the arrows, a matrix takes Space as a double-click:
// once sets the cell, twice clears it, and Ctrl+Z takes a step back.
void TestKeyboard::spaceActsOnTheSelectedCell()
{
    QFETCH(int, page);
    auto window = loadedWindow(templateLines(UnitModel::Kez16));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    clickTab(*window, MainWindow::Page(page));
    const bool groups = page == MainWindow::Groups;
    CellGrid *matrix = groups ? static_cast<CellGrid *>(window->groupsPage()->matrix())
                              : window->favoritesPage()->matrix();
    window->pages()->tabBar()->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 5 && !matrix->hasFocus(); ++i)
        pressKeys(window.get(), QKeySequence(Qt::Key_Tab));
    QVERIFY(matrix->hasFocus());
    pressKeys(window.get(), QKeySequence(Qt::Key_Right));
    pressKeys(window.get(), QKeySequence(Qt::Key_Down));
    const QPoint cell = matrix->selectedCell();
    const auto isSet = [&] {
        const ConfigModel &model = window->model();
        return groups ? model.isMember(cell.x(), cell.y())
                      : model.route(1, cell.x(), cell.y()) == AudioRoute;
    };
    QVERIFY(!isSet());
    pressKeys(window.get(), QKeySequence(Qt::Key_Space));
    QTRY_VERIFY(isSet());
    pressKeys(window.get(), QKeySequence(Qt::Key_Space));
    QTRY_VERIFY(!isSet());
    pressKeys(window.get(), QKeySequence::Undo);
    QTRY_VERIFY(isSet());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
