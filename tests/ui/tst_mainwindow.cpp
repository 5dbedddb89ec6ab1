// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs.h"
#include "ui/favoritesmatrix.h"
#include "ui/groupsmatrix.h"
#include "ui/presetnamefield.h"
#include "ui/windowplacement.h"
#include "uitesthelpers.h"

#include "ui/enablecontrols.h"
#include "ui/favoritespage.h"
#include "ui/groupspage.h"
#include "ui/networkpage.h"
#include "ui/selectionlist.h"
#include "ui/uicolors.h"
#include "ui/welcomewindow.h"
#include "ui/zoneaudiopage.h"

#include "kezversion.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTabBar>
#include <QToolTip>

using namespace kez;
using namespace kez::test;

// Drives the main window as a user would, with simulated clicks, keys and dialogs, and checks what
// the widgets show and what configuration text results. Most tests start from loadedWindow() with
// chosen configuration lines, reach a page through the window's accessors, act on it and compare.
// A slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row. The class has no fields, so tests pass nothing to one another. Where an action
// opens a modal dialog, the answer must be set up before the action is triggered, because the call
// returns only after the dialog closes.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void menus();
    void enableControlsReachesNestedControls();
    void aboutBox();
    void welcomeWindow();
    void groupsMatrix_data();
    void groupsMatrix();
    void groupsColours();
    void networkAfterLoad_data();
    void networkAfterLoad();
    void networkEdits();
    void everyControlHasAName();
    void matricesTellTheCurrentCell();
    void wholeOnSmallScreens_data();
    void wholeOnSmallScreens();
    void cutNamesShowWholeAsTips_data();
    void cutNamesShowWholeAsTips();
    void favoritesPageNamesTheFavoriteRouted();
    void listsShowTheItemShown_data();
    void listsShowTheItemShown();
    void listRowsShowWhole_data();
    void listRowsShowWhole();
    void listsCutWideNamesWithoutScrolling_data();
    void listsCutWideNamesWithoutScrolling();
    void tipsFollowUndoneNames_data();
    void tipsFollowUndoneNames();
};

// The window is shown with no configuration loaded, which is why the controls on the later pages
// are expected to be disabled.
void TestMainWindow::startState()
{
    MainWindow window;
    window.show();
    QCOMPARE(window.windowTitle(), "KEZ Configuration");
    // The status bar lies outside the central widget, so its height is added back: a central
    // widget 411 high and a bar 19 high make the expected 430.
    QCOMPARE(window.centralWidget()->size() + QSize(0, window.statusBar()->height()),
             QSize(713, 430));
    QCOMPARE(window.statusBar()->height(), 19);

    const QStringList captions{"Configuration File",
                               "Source / Zone Naming",
                               "Favorite / Group Naming",
                               "Zone Audio Controls",
                               "EQ Presets",
                               "Favorites",
                               "Groups",
                               "Network"};
    QTabWidget *pages = window.pages();
    QCOMPARE(pages->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        QCOMPARE(pages->tabText(i), captions[i]);
        QVERIFY(pages->tabBar()->tabRect(i).right() < pages->width()); // every tab visible
    }
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(window.configPane()->isEnabled());

    // Pages 2 to 8 are disabled inside but can still be brought to the top.
    QVERIFY(!window.networkPage()->dhcpBox()->isEnabled());
    // The click goes to the tab bar itself rather than through setCurrentIndex(), so it also
    // proves that the bar still takes input while the page behind the tab is disabled.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                      pages->tabBar()->tabRect(MainWindow::Network).center());
    QCOMPARE(pages->currentIndex(), int(MainWindow::Network));
}

void TestMainWindow::menus()
{
    MainWindow window;
    const QList<QAction *> top = window.menuBar()->actions();
    QStringList titles;
    for (const QAction *item : top)
        titles << caption(item);
    QCOMPARE(titles, (QStringList{"File", "Edit", "View", "Tools", "About"}));
    QCOMPARE(top[2]->menu()->actions().value(0)->iconText(), "EQ Response");
    QStringList edit;
    // An action can carry several shortcuts, and only the first is compared. For Redo that must be
    // Ctrl+Shift+Z, whatever other keys also trigger it.
    for (QAction *item : top[1]->menu()->actions())
        edit << caption(item) + u' ' + item->shortcuts().value(0).toString();
    QCOMPARE(edit, (QStringList{"Undo Ctrl+Z", "Redo Ctrl+Shift+Z"}));
    QStringList tools;
    // An item without a shortcut would leave a space after its caption. trimmed() drops it, so
    // "Save Report..." compares equal as it stands.
    for (QAction *item : top[3]->menu()->actions())
        tools << (caption(item) + u' ' + item->shortcut().toString()).trimmed();
    QCOMPARE(tools, (QStringList{"Compare with File...", "Live Tuning Ctrl+L",
                                 "Verify After Export", "Save Report...",
                                 "Fit EQ to Measurement...", "Remote Control... Ctrl+R"}));

    QStringList items;
    // Separators have no caption to compare, so each becomes "-" in the list. This way the
    // grouping of the menu is checked along with the order of its items.
    for (QAction *item : top[0]->menu()->actions())
        items << (item->isSeparator()
                      ? QStringLiteral("-")
                      : (caption(item) + u' ' + item->shortcut().toString()).trimmed());
    QCOMPARE(items,
             (QStringList{"File Mode", "Serial Mode", "Telnet Mode", "New KEZ-8", "New KEZ-16", "-",
                          "Import... Ctrl+O", "Export...", "Save Ctrl+S", "-", "Import Names...",
                          "Export Names...", "-", "Exit Ctrl+Q"}));

    QActionGroup *modes = window.linkModeGroup();
    QVERIFY(modes->isExclusive());
    QCOMPARE(caption(modes->checkedAction()), "File Mode");
    whenModalShows<QDialog>([](QDialog *prompt) {
        prompt->findChild<QLineEdit *>()->setText("unit");
        prompt->accept();
    });
    // Choosing this mode opens a prompt for the unit's address. The handler above fills in "unit"
    // and accepts it, and the mode must then be the checked one of the exclusive group.
    window.action("Telnet Mode")->trigger();
    QCOMPARE(caption(modes->checkedAction()), "Telnet Mode");

    window.show();
    // Nothing was edited, so no answer to a question is prepared here: Exit has to close the
    // window straight away.
    window.action("Exit")->trigger();
    QVERIFY(!window.isVisible());
}

// Builds a page with one control directly on it and one inside a frame, then switches them off and
// on. The page is on the stack and owns the others, so they go with it.
void TestMainWindow::enableControlsReachesNestedControls()
{
    QWidget page;
    auto *frame = new QFrame(&page);
    auto *inner = new QLineEdit(frame);
    auto *direct = new QCheckBox(&page);

    enableControls(&page, false);
    // The page itself must stay enabled; only what lies on it is switched off. A disabled page
    // would make the checks below pass without its controls having been touched, since isEnabled()
    // is false under a disabled parent.
    QVERIFY(page.isEnabled());
    QVERIFY(!frame->isEnabled());
    QVERIFY(!inner->isEnabled());
    QVERIFY(!direct->isEnabled());

    enableControls(&page, true);
    // The nested field reads as enabled only if both it and its frame are. An explicit disable
    // left on either one would show here.
    QVERIFY(inner->isEnabled());
    QVERIFY(direct->isEnabled());
}

void TestMainWindow::aboutBox()
{
    QMessageBox *box = createAboutBox(nullptr);
    // show() returns at once, unlike exec(), so the box can be examined while it is open and no
    // handler is needed.
    box->show();
    QCOMPARE(box->windowTitle(), "Information");
    QCOMPARE(box->icon(), QMessageBox::Information);
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().front()->text(), "OK");
    // The last line is built from kez::Version, so a new version number needs no change here,
    // while the two lines above it are fixed text.
    QCOMPARE(box->text().split(u'\n'), (QStringList{"KEZ Configuration Utility", "July 2011 - v1.2",
                                                    QString("Version ") + kez::Version}));
    box->close();
}

void TestMainWindow::welcomeWindow()
{
    MainWindow window;
    window.show();
    WelcomeWindow welcome(&window);
    welcome.show();
    QCOMPARE(welcome.windowTitle(), "Welcome");
    QVERIFY(welcome.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!welcome.isModal());
    QVERIFY(!(welcome.windowFlags() & Qt::WindowMinimizeButtonHint));

    const QStringList lines = welcome.textView()->toPlainText().split(u'\n');
    // Each line break in the text starts a new entry, so the count of 22 includes the empty lines.
    // The trailing spaces in the lines compared below are part of the text and must match.
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines[0], "Welcome to the KEZ configuration utility.  ");
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[18], "IMPORT method. ");
    QCOMPARE(lines[20], "Note:  When exporting via telnet or serial a local copy is NOT stored.  "
                        "If you want to save ");
    QCOMPARE(lines[21], "a local copy please export using the FILE method.");
    QVERIFY(welcome.textView()->isReadOnly());
    // The whole text shows in the box: no line is cut, no scroll bar is needed.
    QVERIFY(QTest::qWaitForWindowExposed(&welcome));
    QTest::qWait(50); // the text lays itself out after the window shows
    // A scroll bar whose maximum is 0 has nowhere to scroll to, which means the text fits in that
    // direction.
    QCOMPARE(welcome.textView()->verticalScrollBar()->maximum(), 0);
    QCOMPARE(welcome.textView()->horizontalScrollBar()->maximum(), 0);

    // The main window stays usable under it; OK hides it.
    whenModalShows<QDialog>([](QDialog *portChooser) { portChooser->reject(); });
    answerNextQuestion(QMessageBox::Ok); // no port chosen
    // Two dialogs follow one another here: the port chooser, which is rejected, and the message
    // about the missing port. Both answers are therefore in place before the trigger, and Serial
    // Mode stays checked even though no port was chosen.
    window.action("Serial Mode")->trigger();
    QCOMPARE(caption(window.linkModeGroup()->checkedAction()), "Serial Mode");
    QTest::mouseClick(welcome.okButton(), Qt::LeftButton);
    QVERIFY(!welcome.isVisible());
    QVERIFY(window.isVisible());

    // Return closes it too, as it closes a message box.
    welcome.show();
    welcome.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&welcome));
    // The key goes to whichever widget has the focus, as a real key press would. The window has to
    // be active first, or the focus widget would not be one of its own.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!welcome.isVisible());
}

// Cells are given as (group, zone), so {4, 2} is zone 2 in group 4 and corresponds to the line
// "[G4AO2]". "written" says whether that line must be in the configuration after all the
// double-clicks.
void TestMainWindow::groupsMatrix_data()
{
    QTest::addColumn<QByteArrayList>("extraLines");
    QTest::addColumn<QList<QPoint>>("doubleClicks");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("written");

    QTest::newRow("double-click adds")
        << QByteArrayList{} << QList<QPoint>{{4, 2}} << QPoint(4, 2) << "G" << true;
    QTest::newRow("again removes")
        << QByteArrayList{} << QList<QPoint>{{4, 2}, {4, 2}} << QPoint(4, 2) << "" << false;
    // Here the membership comes from the loaded lines and not from an earlier double-click, so it
    // shows that the matrix toggles what was read as well. The two-digit group also tests the
    // number in the line.
    QTest::newRow("read member removed")
        << QByteArrayList{"[G10AO8]"} << QList<QPoint>{{10, 8}} << QPoint(10, 8) << "" << false;
    // A KEZ-8 has no zone 9. The cell shows "X", and a double-click must neither change that nor
    // write "[G1AO9]".
    QTest::newRow("zone beyond the count")
        << QByteArrayList{} << QList<QPoint>{{1, 9}} << QPoint(1, 9) << "X" << false;
}

void TestMainWindow::groupsMatrix()
{
    QFETCH(QByteArrayList, extraLines);
    QFETCH(QList<QPoint>, doubleClicks);
    QFETCH(QPoint, cell);
    QFETCH(QString, shown);
    QFETCH(bool, written);

    const auto window = loadedWindow(kez8With(extraLines));
    window->showPage(MainWindow::Groups);
    GroupsMatrix *matrix = window->groupsPage()->matrix();
    for (QPoint target : doubleClicks)
        doubleClickCell(matrix, target);
    // The cell and the written configuration are checked separately, so a matrix that repaints
    // without changing the model fails, and so does the reverse.
    QCOMPARE(matrix->cellText(cell), shown);
    const QByteArray line =
        "[G" + QByteArray::number(cell.x()) + "AO" + QByteArray::number(cell.y()) + "]";
    // The configuration is a list of lines and contains() compares whole entries, so "[G1AO8]"
    // would not be taken for "[G10AO8]".
    QCOMPARE(writeConfiguration(window->model()).contains(line), written);
}

// Row 0 holds the group headers. The cells looked at are a member, an empty cell, a zone beyond
// the KEZ-8's count and a header, and each kind has its own background.
void TestMainWindow::groupsColours()
{
    const auto window = loadedWindow(kez8With({"[G2AO1]", "[NG3\"Upstairs\"]"}));
    window->showPage(MainWindow::Groups);
    GroupsMatrix *matrix = window->groupsPage()->matrix();
    QCOMPARE(cellBackground(matrix, {2, 1}), colors::MemberGreen);
    QCOMPARE(cellBackground(matrix, {3, 1}), colors::White);
    QCOMPARE(cellBackground(matrix, {3, 9}), colors::buttonFace(matrix->palette()));
    QCOMPARE(cellBackground(matrix, {3, 0}), colors::HeaderGrey);
    QCOMPARE(matrix->cellText({10, 0}), "10");

    // The column headers show only numbers, as the "10" above does. Clicking in column 3 is what
    // brings up that group's name, in the corner cell.
    clickCell(matrix, {3, 5});
    QCOMPARE(matrix->cornerText(), "Upstairs");
}

// The rows give only some lines of a configuration, so they also fix what the page shows for a
// setting that was not loaded: DHCP off, level 0 and the text "IPAddress".
void TestMainWindow::networkAfterLoad_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("ip");

    QTest::newRow("template") << templateLines(UnitModel::Kez8) << true << 0 << "Level: 0"
                              << "0.0.0.0";
    QTest::newRow("level 3, fixed address")
        << QByteArrayList{"[SD3]", "[DHCP0]", "[IP10.0.0.9]"} << false << 3 << "Level: 3"
        << "10.0.0.9";
    // The slider stops at 4 but the label tells the level that was read. For "[SD7]" the slider is
    // therefore at 4 beside "Level: 7", and the two must not be derived from each other.
    QTest::newRow("level 7 shows 7 at 4") << QByteArrayList{"[SD7]"} << false << 4 << "Level: 7"
                                          << "IPAddress";
    // Of the DHCP values used in these tests only 1 turns it on; 2 counts as off. An empty "[IP]"
    // does not clear the field's text.
    QTest::newRow("dhcp 2 is off, empty ip kept")
        << QByteArrayList{"[DHCP2]", "[IP]"} << false << 0 << "Level: 0"
        << "IPAddress";
}

void TestMainWindow::networkAfterLoad()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(bool, dhcp);
    QFETCH(int, slider);
    QFETCH(QString, level);
    QFETCH(QString, ip);

    const auto window = loadedWindow(lines);
    NetworkPage *page = window->networkPage();
    QCOMPARE(page->dhcpBox()->isChecked(), dhcp);
    // The address fields can be edited exactly when DHCP is off, so their state is the opposite of
    // the check box in every row.
    QCOMPARE(page->ipField()->isEnabled(), !dhcp);
    QCOMPARE(page->gatewayField()->isEnabled(), !dhcp);
    QCOMPARE(page->brightnessSlider()->value(), slider);
    QCOMPARE(page->levelLabel()->text(), level);
    QCOMPARE(page->ipField()->text(), ip);
    QVERIFY(page->frontPanelBox()->isEnabled());
}

void TestMainWindow::networkEdits()
{
    // Loading a DHCP configuration twice leaves the fields disabled the second time too.
    const auto window = loadedWindow(templateLines(UnitModel::Kez8));
    // The second load finds DHCP already on, so the box does not change. The fields must be
    // disabled all the same, and not only as a reaction to the box being toggled.
    window->document().loadText(joinKezLines(templateLines(UnitModel::Kez8)));
    window->showPage(MainWindow::Network);
    NetworkPage *page = window->networkPage();
    QVERIFY(!page->ipField()->isEnabled());

    QTest::mouseClick(page->dhcpBox(), Qt::LeftButton);
    QVERIFY(page->ipField()->isEnabled());
    // Selecting the old text first makes the typed address replace it rather than be added to it.
    page->ipField()->selectAll();
    QTest::keyClicks(page->ipField(), "192.168.5.5");
    QTest::mouseClick(page->irBox(), Qt::LeftButton);
    page->brightnessSlider()->setFocus();
    QTest::keyClick(page->brightnessSlider(), Qt::Key_Right);
    QCOMPARE(page->levelLabel()->text(), "Level: 1");

    // A character outside Latin-1 is refused as in the name grids, not written as "?".
    page->gatewayField()->setFocus();
    page->gatewayField()->selectAll();
    QTest::keyClicks(page->gatewayField(), "10.0.0.1");
    QTest::sendKeyEvent(QTest::Click, page->gatewayField(), Qt::Key_unknown,
                        QString::fromUtf8("\u20ac"), {});

    const QByteArrayList text = writeConfiguration(window->model());
    for (const char *line :
         {"[SD1]", "[DHCP0]", "[IP192.168.5.5]", "[NM0.0.0.0]", "[IRL1]", "[GW10.0.0.1]"})
        QVERIFY2(text.contains(line), line);
}

// Assistive technology reads a name for every control: its caption, for sliders and lists
// too.
void TestMainWindow::everyControlHasAName()
{
    const auto window = loadedWindow(kez8With());
    QStringList unnamed;
    // Failures are collected and reported together after the loop, so one run names all the
    // controls that lack a name.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const bool control =
            qobject_cast<QAbstractSlider *>(widget) || qobject_cast<QAbstractItemView *>(widget) ||
            qobject_cast<QComboBox *>(widget) || qobject_cast<QLineEdit *>(widget) ||
            qobject_cast<QAbstractButton *>(widget) || qobject_cast<CellGrid *>(widget) ||
            qobject_cast<QPlainTextEdit *>(widget);
        // isHidden() is true only for a widget hidden itself, so controls on pages that are not in
        // front are still checked. Scroll bars, the parts inside a combo box and Qt's own "qt_"
        // widgets are left out, as they are not controls with a caption of their own.
        if (!control || widget->isHidden() || widget->inherits("QScrollBar") ||
            qobject_cast<QComboBox *>(widget->parent()) || widget->objectName().startsWith("qt_"))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        // A control with no accessible interface at all counts as unnamed. The message gives its
        // class and its parent's class, as an unnamed control has little else to find it by.
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QString::fromLatin1(widget->metaObject()->className()) + " on " +
                           (widget->parentWidget()
                                ? QString::fromLatin1(
                                      widget->parentWidget()->metaObject()->className())
                                : QString());
    }
    QVERIFY2(unnamed.isEmpty(),
             qPrintable(QString::number(unnamed.size()) + ": " + unnamed.join(", ")));
}

void TestMainWindow::matricesTellTheCurrentCell()
{
    const auto window = loadedWindow(kez8With({"[NO2\"Kitchen\"]", "[F1AO2I3]", "[G4AO2]"}));
    window->showPage(MainWindow::Favorites);
    CellGrid *favorites = window->favoritesPage()->matrix();
    QTest::mouseClick(favorites->viewport(), Qt::LeftButton, {},
                      favorites->cellRect({3, 2}).center());
    favorites->setFocus();
    QTest::keyClick(favorites, Qt::Key_Right);
    // grab() renders the matrix immediately, so the description is read after a paint without
    // waiting for the event loop. The click was on source 3 of zone 2, and the Right key has moved
    // on to source 4.
    favorites->grab();
    QCOMPARE(favorites->accessibleDescription(), "Kitchen, source 4: selected");
    QTest::keyClick(favorites, Qt::Key_Down);
    favorites->grab();
    // Down keeps the column and goes to zone 3. The lines loaded here do not name that zone, so
    // its standard name is read out.
    QCOMPARE(favorites->accessibleDescription(), "Zone Name 3, source 4: selected");

    window->showPage(MainWindow::Groups);
    CellGrid *groups = window->groupsPage()->matrix();
    // A single click only makes the cell current. Zone 2 is still a member of group 4 afterwards;
    // it takes a double-click to change that.
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->cellRect({4, 2}).center());
    groups->grab();
    QCOMPARE(groups->accessibleDescription(), "Kitchen, group 4: member");
}

void TestMainWindow::wholeOnSmallScreens_data()
{
    QTest::addColumn<QRect>("available");
    QTest::newRow("room enough") << QRect(0, 0, 1280, 800);
    // At scale 2 a screen of 1280x800 has 640x400 logical pixels, less than the 713x430 the
    // window's content takes at first, so the window has to shrink.
    QTest::newRow("1280x800 at scale 2") << QRect(0, 0, 640, 400);
    // The free area starts at x = 60. A window that was only made smaller and left at the screen's
    // edge would still fail, so this row needs a move as well.
    QTest::newRow("panel on the left") << QRect(60, 0, 580, 380);
}

// The window lies whole inside the screen's free area, menu bar included, and every page
// can still be reached.
void TestMainWindow::wholeOnSmallScreens()
{
    QFETCH(QRect, available);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The area is passed in, so small screens can be tested on a display of another size. The
    // window is exposed before this, since its frame is known only once the platform has placed
    // it.
    fitOnScreen(window, available);
    QTest::qWait(20);
    // frameGeometry() includes the title bar and borders, so the frame must fit as well as the
    // content.
    QVERIFY2(available.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
    QVERIFY(window.menuBar()->isVisible());
    QVERIFY(window.pages()->isVisible());
}

// The entry point needs only the class declaration, so more slots can be defined below it. The
// table of slots comes from the moc file included at the end.
QTEST_MAIN(TestMainWindow)

namespace {

// Names as long as a unit takes them, in a wide letter.
const QByteArray WideName = "MMMMMMMMMMMMMMMM";
// The first zone, favorite and preset get names too wide for their places, while favorite 2 has
// one that fits, for comparison.
const QByteArrayList WideNames{"[NO1\"MMMMMMMMMMMMMMMM\"]", "[NF1\"MMMMMMMMMMMMMMMM\"]",
                               "[NF2\"Favorite 2\"]", "[NEP1\"MMMMMMMMMMMMMMMM\"]"};

/// The tooltip a pause of the pointer brings up on a page's name, or nothing: on the first
/// row of its "list", or on the first zone label of its "matrix" or first "matrix header".
QString tipOnName(MainWindow &window, MainWindow::Page page, const QString &where)
{
    QWidget *viewport = nullptr;
    QPoint pos;
    if (where == QLatin1String("list")) {
        QListWidget *list = nameListOn(window, page);
        viewport = list->viewport();
        pos = list->visualItemRect(list->item(0)).center();
    } else {
        // The two matrices are of different classes. The cast gives both branches of the choice
        // the common type CellGrid.
        CellGrid *matrix = page == MainWindow::Groups
                               ? static_cast<CellGrid *>(window.groupsPage()->matrix())
                               : window.favoritesPage()->matrix();
        viewport = matrix->viewport();
        // Column 0 holds the zone labels and row 0 the headers, so (0, 1) is the first zone's
        // label and (1, 0) the first column's header.
        pos = matrix->cellRect(where == QLatin1String("matrix") ? QPoint(0, 1) : QPoint(1, 0))
                  .center();
    }
    // There is one tooltip for the whole application, so an older one is dismissed first; the
    // result below is read from that shared tip.
    QToolTip::hideText();
    QTest::mouseMove(viewport, pos);
    // The help event is made by hand and sent directly, which saves waiting for the hover delay.
    // sendEvent() returns once it has been handled, so the tip can be read right after.
    QHelpEvent event(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

void TestMainWindow::cutNamesShowWholeAsTips_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("tip");
    const QString wide = QString::fromLatin1(WideName);
    QTest::newRow("favorites list") << int(MainWindow::Favorites) << "list" << wide;
    QTest::newRow("favorites matrix, zone label") << int(MainWindow::Favorites) << "matrix" << wide;
    // The empty string stands for no tooltip at all, as tipOnName() returns it when none is
    // visible.
    QTest::newRow("favorites matrix, a name that fits")
        << int(MainWindow::Favorites) << "matrix header" << QString();
    QTest::newRow("groups matrix, zone label") << int(MainWindow::Groups) << "matrix" << wide;
    QTest::newRow("zone list") << int(MainWindow::ZoneAudioControls) << "list" << wide;
    QTest::newRow("preset list") << int(MainWindow::EqPresets) << "list" << wide;
}

// A list or label that cuts a name short shows it whole when the pointer rests on it; a
// name shown whole brings up no tooltip.
void TestMainWindow::cutNamesShowWholeAsTips()
{
    QFETCH(int, page);
    QFETCH(QString, where);
    QFETCH(QString, tip);
    auto window = loadedWindow(kez8With(WideNames));
    clickTab(*window, MainWindow::Page(page));
    QCOMPARE(tipOnName(*window, MainWindow::Page(page), where), tip);
}

// Above the matrix, the favorite being routed is named whole, and follows the list.
void TestMainWindow::favoritesPageNamesTheFavoriteRouted()
{
    auto window = loadedWindow(kez8With(WideNames));
    clickTab(*window, MainWindow::Favorites);
    QLabel *routing = window->favoritesPage()->routingLabel();
    QCOMPARE(routing->text(), "Routing: " + QString::fromLatin1(WideName));
    QVERIFY(routing->isVisible());
    // A visible label may still cut its text, so the text is measured in the label's own font and
    // must be no wider than the label.
    QVERIFY(routing->fontMetrics().horizontalAdvance(routing->text()) <= routing->width());
    // Rows count from 0, so row 1 is favorite 2.
    clickRow(window->favoritesPage()->favoritesList(), 1);
    QCOMPARE(routing->text(), "Routing: Favorite 2");
}

namespace {

// Shared by the three list tests. Columns can be added only while a _data slot runs, so this has
// to be called from one.
void addListRows()
{
    QTest::addColumn<int>("page");
    QTest::newRow("zones") << int(MainWindow::ZoneAudioControls);
    QTest::newRow("presets") << int(MainWindow::EqPresets);
    QTest::newRow("favorites") << int(MainWindow::Favorites);
}

/// The number of the zone, preset or favorite the window shows on `page`.
int shownNumber(MainWindow &window, MainWindow::Page page)
{
    const ConfigModel &model = window.model();
    // Any page other than the two named gives the current favorite, so this suits only the pages
    // that addListRows() lists. The numbers count from 1, unlike list rows.
    return page == MainWindow::ZoneAudioControls ? model.currentZone
           : page == MainWindow::EqPresets       ? model.currentPreset
                                                 : model.currentFavorite;
}

/// The rows of `list` that the viewport shows only in part.
QList<int> rowsCutInPart(QListWidget *list)
{
    QList<int> cut;
    const QRect shown = list->viewport()->rect();
    for (int row = 0; row < list->count(); ++row) {
        const QRect item = list->visualItemRect(list->item(row));
        // A row wholly outside the viewport is merely scrolled away and does not count. One that
        // starts at y = 90 and is 18 high in a viewport 100 high does, and so does a row wider
        // than the viewport.
        if (item.intersects(shown) && !shown.contains(item))
            cut << row;
    }
    return cut;
}

} // namespace

void TestMainWindow::listsShowTheItemShown_data()
{
    addListRows();
}

// A page's list marks the item the page shows from its first showing on, and the arrow
// keys go on from there.
void TestMainWindow::listsShowTheItemShown()
{
    QFETCH(int, page);
    auto window = loadedWindow(kez8With());
    clickTab(*window, MainWindow::Page(page));
    QListWidget *list = nameListOn(*window, MainWindow::Page(page));
    // Nothing has been clicked in the list yet, so the selection comes from showing the page.
    QCOMPARE(selectedRowOf(list), 0);

    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(selectedRowOf(list), 1);
    // The selection alone is not enough: the model must have moved along with it, from row 0 and
    // number 1 to row 1 and number 2.
    QCOMPARE(shownNumber(*window, MainWindow::Page(page)), 2);
}

void TestMainWindow::listRowsShowWhole_data()
{
    addListRows();
}

// No row of a list shows cut in half: neither the last one at the top of the list nor the
// first one once End has scrolled to the bottom.
void TestMainWindow::listRowsShowWhole()
{
    QFETCH(int, page);
    auto window = loadedWindow(templateLines(UnitModel::Kez16));
    clickTab(*window, MainWindow::Page(page));
    QListWidget *list = nameListOn(*window, MainWindow::Page(page));
    QCOMPARE(rowsCutInPart(list), QList<int>());
    QTest::keyClick(list, Qt::Key_End);
    // Confirms that End really reached the last row; otherwise the check after it would only
    // repeat the one made before scrolling.
    QCOMPARE(selectedRowOf(list), list->count() - 1);
    QCOMPARE(rowsCutInPart(list), QList<int>());
}

void TestMainWindow::listsCutWideNamesWithoutScrolling_data()
{
    addListRows();
}

// A name of 16 wide letters is cut short with "..." rather than given a sideways scroll
// bar, and a name of 16 digits (as wide as most names of 16 characters) shows whole.
void TestMainWindow::listsCutWideNamesWithoutScrolling()
{
    QFETCH(int, page);
    auto window = loadedWindow(kez8With({"[NO1\"MMMMMMMMMMMMMMMM\"]", "[NO2\"0123456789012345\"]",
                                         "[NEP1\"MMMMMMMMMMMMMMMM\"]", "[NEP2\"0123456789012345\"]",
                                         "[NF1\"MMMMMMMMMMMMMMMM\"]", "[NF2\"0123456789012345\"]"}));
    clickTab(*window, MainWindow::Page(page));
    QListWidget *list = nameListOn(*window, MainWindow::Page(page));
    // The item keeps the whole name. The shortening happens when the row is drawn, so it cannot be
    // seen in the text.
    QCOMPARE(list->item(0)->text().trimmed(), "MMMMMMMMMMMMMMMM");
    QVERIFY(!list->horizontalScrollBar()->isVisible());

    const QListWidgetItem *digits = list->item(1);
    // Qt's styles leave the focus frame's margin plus one pixel on each side of an item's text.
    // Both sides are taken off the row's width below, so a margin of 3 leaves 6 pixels less for
    // the digits.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    QVERIFY(list->fontMetrics().horizontalAdvance(digits->text()) <=
            list->visualItemRect(digits).width() - 2 * margin);
}

void TestMainWindow::tipsFollowUndoneNames_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("change"); // "typed" in the preset name, or "imported" names
    QTest::newRow("preset list, typed name")
        << int(MainWindow::EqPresets) << "list" << "typed";
    QTest::newRow("favorites list, imported names")
        << int(MainWindow::Favorites) << "list" << "imported";
    QTest::newRow("favorites matrix, imported names")
        << int(MainWindow::Favorites) << "matrix" << "imported";
}

// The pointer rests on a name cut short, whose tooltip shows it whole; Ctrl+Z takes the name
// back to one that shows whole, and the tooltip goes with it.
void TestMainWindow::tipsFollowUndoneNames()
{
    QFETCH(int, page);
    QFETCH(QString, where);
    QFETCH(QString, change);
    auto window = loadedWindow(kez8With());
    // The folder and the file in it are removed when this goes out of scope, so it is declared
    // outside the branch that writes the file.
    QTemporaryDir folder;
    if (change == QLatin1String("typed")) {
        clickTab(*window, MainWindow::EqPresets);
        QLineEdit *name = window->eqPresetPage()->nameField();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("MMMMMMMMMMMMMMM"));
        // Clicking the row of the preset just renamed takes the focus out of the name field
        // without changing to another preset.
        clickRow(window->eqPresetPage()->presetList(), 0);
    } else {
        const QString csv = folder.filePath(QStringLiteral("names.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One file renames both zone 1 and favorite 1, so it serves the matrix row and the list
        // row alike. It is closed before the import, so that all of it is on disk.
        file.write("kind,number,name\r\nzone,1,MMMMMMMMMMMMMMMM\r\nfavorite,1,MMMMMMMMMMMMMMMM\r\n");
        file.close();
        answerFileDialog(csv);
        window->action("Import Names...")->trigger();
        // The file dialog took the activation. The window needs it back for the Undo keys further
        // down to reach it.
        reactivate(window.get());
        clickTab(*window, MainWindow::Page(page));
    }
    // The typed name is 15 letters long and the imported ones 16, so the expected tip depends on
    // the change.
    const QString wide = change == QLatin1String("typed") ? QStringLiteral("MMMMMMMMMMMMMMM")
                                                          : QStringLiteral("MMMMMMMMMMMMMMMM");
    // Besides checking the text, this puts the tooltip on the screen; without it the last check
    // would pass with nothing to take away.
    QCOMPARE(tipOnName(*window, MainWindow::Page(page), where), wide);

    pressKeys(window.get(), QKeySequence::Undo);
    // The pointer has not moved since, so only the undone name can make the tip go. It may take a
    // few turns of the event loop to disappear, hence the retries.
    QTRY_VERIFY(!QToolTip::isVisible());
}

#include "tst_mainwindow.moc"
