// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/favoritesmatrix.h"
#include "uitesthelpers.h"

#include "ui/favoritespage.h"
#include "ui/uicolors.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>

using namespace kez;
using namespace kez::test;

namespace {

/// Row `zone` of the favorites matrix as 16 characters, "." for an empty cell.
QString rowCodes(FavoritesMatrix *matrix, int zone)
{
    // The result's index is the source number less one, since column 0 holds the zone label and
    // sources start at 1. A zone with source 2 routed on an eight-source unit therefore reads
    // ".A......" followed by eight "X".
    QString codes;
    for (int c = 1; c <= MaxSources; ++c) {
        // A cell is addressed as {column, row}, that is {source, zone}. An empty cell gives a null
        // QChar, and the "." put in its place keeps later characters at their own column.
        const QChar code = matrix->code({c, zone});
        codes += code.isNull() ? QChar(u'.') : code;
    }
    return codes;
}

// "5,3" becomes QPoint(5, 3): source 5, zone 3. The text must hold a comma, as both parts are
// indexed without a check, and a part that is not a number turns into 0, which is a header row or
// label column.
QPoint parseCell(const QString &text)
{
    const QStringList parts = text.split(u',');
    return {parts[0].toInt(), parts[1].toInt()};
}

/// Runs one step of a table's script on the favorites page:
///   click C,R | dclick C,R | dclick-header C | right C,R | right-outside |
///   menu audio | menu none | key-menu audio | favorite N | key right | drag C,R C,R
void runStep(FavoritesPage *page, const QString &step)
{
    FavoritesMatrix *matrix = page->matrix();
    const QString verb = step.section(u' ', 0, 0);
    // Everything after the first space stays together, so "drag 5,4 3,3" leaves "5,4 3,3" for the
    // drag branch to split again.
    const QString argument = step.section(u' ', 1);
    if (verb == u"click") {
        clickCell(matrix, parseCell(argument));
    } else if (verb == u"dclick") {
        doubleClickCell(matrix, parseCell(argument));
    } else if (verb == u"dclick-header") {
        // Row 0 is the header, so the argument is a column number alone.
        doubleClickAt(matrix, matrix->cellRect({argument.toInt(), 0}).center());
    } else if (verb == u"right") {
        // The context-menu event is sent explicitly after the press and release. This step makes
        // no choice; a following "menu" step does, which lets a script put other steps in between.
        const QPoint pos = cellCenter(matrix, parseCell(argument));
        QTest::mousePress(matrix->viewport(), Qt::RightButton, {}, pos);
        QTest::mouseRelease(matrix->viewport(), Qt::RightButton, {}, pos);
        openContextMenu(matrix, QContextMenuEvent::Mouse, pos);
    } else if (verb == u"right-outside") {
        const QPoint pos(matrix->viewport()->width() - 2, 5); // right of the last column
        // Guards the assumption behind the fixed offset: if the columns ever reached the
        // viewport's right edge, the step would hit a real cell and test something else.
        QCOMPARE(matrix->cellAt(pos), CellGrid::NoCell);
        QTest::mousePress(matrix->viewport(), Qt::RightButton, {}, pos);
        openContextMenu(matrix, QContextMenuEvent::Mouse, pos);
    } else if (verb == u"menu" || verb == u"key-menu") {
        // A "key-menu" step first sends the event with the keyboard as its reason, then shares the
        // choice with "menu". An argument other than "audio" chooses no connection.
        if (verb == u"key-menu")
            openContextMenu(matrix, QContextMenuEvent::Keyboard, QPoint(10, 10));
        chooseFromMenu(page->contextMenu(), argument == u"audio" ? page->audioOnlyAction()
                                                                 : page->noConnectionAction());
    } else if (verb == u"key") {
        // A script may use just the names listed here. For another name value() returns a default
        // key instead of failing, so add the name before using it.
        static const QHash<QString, Qt::Key> keys = {
            {"right", Qt::Key_Right}, {"down", Qt::Key_Down}, {"left", Qt::Key_Left},
            {"up", Qt::Key_Up},       {"home", Qt::Key_Home}, {"pageup", Qt::Key_PageUp},
        };
        matrix->setFocus();
        QTest::keyClick(matrix, keys.value(argument));
    } else if (verb == u"drag") {
        const QPoint from = cellCenter(matrix, parseCell(argument.section(u' ', 0, 0)));
        const QPoint to = cellCenter(matrix, parseCell(argument.section(u' ', 1, 1)));
        QTest::mousePress(matrix->viewport(), Qt::LeftButton, {}, from);
        // In Qt a move event has no button of its own; the held button goes in the separate
        // buttons state. Left is reported there so that the view sees a drag and not a plain
        // hover.
        QMouseEvent move(QEvent::MouseMove, to, matrix->viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(matrix->viewport(), &move);
        QTest::mouseRelease(matrix->viewport(), Qt::LeftButton, {}, to);
    } else if (verb == u"favorite") {
        // Favorites count from 1 and list rows from 0: "favorite 2" clicks item 1.
        QListWidget *list = page->favoritesList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(argument.toInt() - 1)).center());
    } else {
        // This ends runStep alone, not the test function that called it; editing() checks for the
        // failure after each step.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

// Drives the favorites page through mouse, keyboard and menu events, then checks the matrix codes,
// the model, the written configuration or the painted pixels. Every test function builds its own
// window, so none depends on what another left behind. The scripted cases are rows of
// editing_data(), which Qt Test hands to editing() one at a time; the other tests call the cell
// helpers directly, and one of them borrows runStep() to switch favorites.
class TestFavoritesPage : public QObject
{
    Q_OBJECT

private slots:
    void editing_data();
    void editing();
    void unavailableCellsTakeNoEdits();
    void markerShowsSourceName();
    void switchingFavoritesStoresAndLoads();
    void colours();
    void disabledTextBeforeLoad();
    void longLabelsShowTheirStart();
    void currentCellShowsWhateverBroughtFocus();
};

void TestFavoritesPage::editing_data()
{
    QTest::addColumn<QByteArrayList>("extraLines");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("codes");

    // Columns 9 to 16, which this unit does not have. The rows below spell out just the first
    // eight.
    const QString rest = QStringLiteral("XXXXXXXX");
    QTest::newRow("click marks an empty cell")
        << QByteArrayList{} << QStringList{"click 2,3"} << 3 << ".?......" + rest;
    QTest::newRow("clicking elsewhere moves the marker")
        << QByteArrayList{} << QStringList{"click 2,3", "click 4,3"} << 3 << "...?...." + rest;
    // The first click covers the "A" with "?", the second brings the "A" back from under it.
    QTest::newRow("second click on the marker restores the code")
        << QByteArrayList{"[F1AO3I2]"} << QStringList{"click 2,3", "click 2,3"} << 3
        << ".A......" + rest;
    QTest::newRow("third click on it changes nothing")
        << QByteArrayList{"[F1AO3I2]"} << QStringList{"click 2,3", "click 2,3", "click 2,3"} << 3
        << ".A......" + rest;
    QTest::newRow("arrow key moves the marker")
        << QByteArrayList{} << QStringList{"click 2,3", "key right"} << 3 << "..?....." + rest;
    // Keys that cannot move the selection leave the marker where it is.
    QTest::newRow("Left in column 1")
        << QByteArrayList{} << QStringList{"click 1,3", "key left"} << 3 << "?......." + rest;
    QTest::newRow("Home in column 1")
        << QByteArrayList{} << QStringList{"click 1,3", "key home"} << 3 << "?......." + rest;
    QTest::newRow("Up in row 1") << QByteArrayList{} << QStringList{"click 4,1", "key up"} << 1
                                 << "...?...." + rest;
    QTest::newRow("PageUp in row 1")
        << QByteArrayList{} << QStringList{"click 4,1", "key pageup"} << 1 << "...?...." + rest;
    // The drag spans columns 3 to 5 and rows 3 to 4, so its top-left cell is 3,3 although the drag
    // began at 5,4. The double-click on header 1 then routes 3,3 and not column 1.
    QTest::newRow("a dragged range works on its top-left cell")
        << QByteArrayList{} << QStringList{"drag 5,4 3,3", "dclick-header 1"} << 3
        << "..A....." + rest;
    QTest::newRow("double-click moves the zone's source")
        << QByteArrayList{"[F1AO3I2]"} << QStringList{"dclick 5,3"} << 3 << "....A..." + rest;
    QTest::newRow("double-clicking it again empties it")
        << QByteArrayList{"[F1AO3I2]"} << QStringList{"dclick 5,3", "dclick 5,3"} << 3
        << "........" + rest;
    QTest::newRow("a third double-click routes it again")
        << QByteArrayList{} << QStringList{"dclick 5,3", "dclick 5,3", "dclick 5,3"} << 3
        << "....A..." + rest;
    // Cell 2,4 is already routed, but because source 1 is routed too, the double-click keeps it
    // and clears the other. Compare the case above, where a zone's sole route is emptied.
    QTest::newRow("two routes, double-click keeps only one")
        << QByteArrayList{"[F1AO4I1]", "[F1AO4I2]"} << QStringList{"dclick 2,4"} << 4
        << ".A......" + rest;
    // Header 7 is far from the marker on purpose: the "A" goes from column 1 to the marked column
    // 3, which shows that the header's own column plays no part.
    QTest::newRow("double-click on the header routes the marked cell")
        << QByteArrayList{"[F1AO2I1]"} << QStringList{"click 3,2", "dclick-header 7"} << 2
        << "..A....." + rest;
    QTest::newRow("audio only from the context menu overwrites the marker")
        << QByteArrayList{"[F1AO5I1]"} << QStringList{"click 2,5", "right 6,5", "menu audio"} << 5
        << ".....A.." + rest;
    // The right-click is in zone 4 and the marker in zone 5, which is the zone read back.
    QTest::newRow("audio only does not move the marker")
        << QByteArrayList{} << QStringList{"click 2,5", "right 6,4", "menu audio"} << 5
        << ".?......" + rest;
    QTest::newRow("no connection from the context menu")
        << QByteArrayList{"[F1AO5I1]"} << QStringList{"right 1,5", "menu none"} << 5
        << "........" + rest;
    QTest::newRow("no connection on an X cell changes nothing")
        << QByteArrayList{"[F1AO5I1]"} << QStringList{"right 9,5", "menu none"} << 5
        << "A......." + rest;
    QTest::newRow("keyboard menu before any right-click acts on the selection")
        << QByteArrayList{} << QStringList{"click 4,6", "key-menu audio"} << 6 << "...A...." + rest;
    // The right-clicked cell 7,6 outranks the later left click on 4,6. "menu none" finds zone 6
    // empty and changes nothing, and routing source 7 also removes the "?" from column 4.
    QTest::newRow("keyboard menu after a right-click acts on that cell")
        << QByteArrayList{} << QStringList{"right 7,6", "menu none", "click 4,6", "key-menu audio"}
        << 6 << "......A." + rest;
    // A right-click outside the cells does not fall back to the selection: 4,6 keeps its "?"
    // instead of becoming "A".
    QTest::newRow("menu after a right-click outside every cell does nothing")
        << QByteArrayList{} << QStringList{"click 4,6", "right-outside", "menu audio"} << 6
        << "...?...." + rest;
}

void TestFavoritesPage::editing()
{
    QFETCH(QByteArrayList, extraLines);
    QFETCH(QStringList, steps);
    QFETCH(int, zone);
    QFETCH(QString, codes);

    const auto window = loadedWindow(kez8With(extraLines));
    window->showPage(MainWindow::Favorites);
    FavoritesPage *page = window->favoritesPage();
    for (const QString &step : steps) {
        runStep(page, step);
        // A failed check inside runStep only returns from that function. Without this test the
        // remaining steps would run on a page in an unexpected state and bury the first failure.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(rowCodes(page->matrix(), zone), codes);
}

void TestFavoritesPage::unavailableCellsTakeNoEdits()
{
    const auto window = loadedWindow(templateLines(UnitModel::Kez8));
    window->showPage(MainWindow::Favorites);
    FavoritesMatrix *matrix = window->favoritesPage()->matrix();
    // Zones 1 to 8 offer eight empty cells each; from zone 9 on, the whole row is unavailable.
    for (int z = 1; z <= 8; ++z)
        QCOMPARE(rowCodes(matrix, z), QStringLiteral("........XXXXXXXX"));
    for (int z = 9; z <= 16; ++z)
        QCOMPARE(rowCodes(matrix, z), QString(16, u'X'));

    // One cell for each way to be unavailable: source too high, zone too high, and both.
    for (const QPoint cell : {QPoint(9, 1), QPoint(1, 9), QPoint(16, 16)}) {
        clickCell(matrix, cell);
        doubleClickCell(matrix, cell);
        QCOMPARE(matrix->code(cell), QChar(u'X'));
    }
    // A click could leave its own cell at "X" and still put a marker elsewhere, so all sixteen
    // rows are searched.
    for (int z = 1; z <= 16; ++z)
        QVERIFY(!rowCodes(matrix, z).contains(u'?'));
}

void TestFavoritesPage::markerShowsSourceName()
{
    const auto window = loadedWindow(kez8With({"[NI4\"Tuner\"]"}));
    window->showPage(MainWindow::Favorites);
    FavoritesMatrix *matrix = window->favoritesPage()->matrix();
    // With no cell marked yet, the corner is empty; the marker in column 4 then brings up the name
    // of source 4.
    QCOMPARE(matrix->cornerText(), QString());
    clickCell(matrix, {4, 2});
    QCOMPARE(matrix->cornerText(), QStringLiteral("Tuner"));
    clickCell(matrix, {9, 2}); // unavailable: the corner stays
    QCOMPARE(matrix->cornerText(), QStringLiteral("Tuner"));
}

void TestFavoritesPage::switchingFavoritesStoresAndLoads()
{
    const auto window = loadedWindow(kez8With({"[F2AO2I2]"}));
    window->showPage(MainWindow::Favorites);
    FavoritesPage *page = window->favoritesPage();
    FavoritesMatrix *matrix = page->matrix();

    // The order matters: the route must be made first and the marker set last, so that the page is
    // left with both a finished edit and a pending "?" when the favorite changes.
    doubleClickCell(matrix, {5, 3}); // favorite 1: zone 3 takes source 5
    clickCell(matrix, {2, 2});       // marker on a cell that favorite 2 routes
    runStep(page, QStringLiteral("favorite 2"));
    QCOMPARE(window->model().currentFavorite, 2);
    // The arguments are favorite, source, zone. The finished edit has reached favorite 1 in the
    // model, while the "?" is display only and must not be stored as a route.
    QCOMPARE(window->model().route(1, 5, 3), AudioRoute);
    QCOMPARE(window->model().route(1, 2, 2), NoRoute); // the marked cell kept its entry
    QCOMPARE(matrix->code({2, 2}), QChar(u'A'));       // favorite 2's code replaced the "?"
    // Favorite 1's route in zone 3 must not show up in favorite 2.
    QCOMPARE(rowCodes(matrix, 3), QStringLiteral("........XXXXXXXX"));

    clickCell(matrix, {2, 2}); // still the marker cell, no longer showing "?": nothing
    QCOMPARE(matrix->code({2, 2}), QChar(u'A'));
    // An ordinary cell still takes the marker after the switch. It sits in zone 3 so that the row
    // comparison after switching back also proves that this "?" is gone.
    clickCell(matrix, {3, 3});
    QCOMPARE(matrix->code({3, 3}), QChar(u'?'));

    runStep(page, QStringLiteral("favorite 1"));
    QCOMPARE(rowCodes(matrix, 3), QStringLiteral("....A...XXXXXXXX"));
    const QByteArrayList text = writeConfiguration(window->model());
    QVERIFY(text.contains("[F1AO3I5]"));
    QVERIFY(text.contains("[F2AO2I2]"));
}

void TestFavoritesPage::colours()
{
    const auto window = loadedWindow(kez8With({"[F1AO1I1]"}));
    window->showPage(MainWindow::Favorites);
    FavoritesMatrix *matrix = window->favoritesPage()->matrix();
    // Completes row 1 with one cell of each kind: "A" in column 1, "?" in column 2, empty in
    // column 3 and "X" in column 9.
    clickCell(matrix, {2, 1});
    // Taken from the widget's own palette, since this colour follows the style, unlike the fixed
    // colours in the table.
    const QColor buttonFace = colors::buttonFace(matrix->palette());

    const struct
    {
        QPoint cell;
        QColor background;
        QColor text;
    } cases[] = {
        {{0, 0}, colors::White, colors::Black},      // corner
        {{1, 0}, colors::HeaderGrey, colors::Black}, // header "1"
        {{0, 1}, buttonFace, colors::Black},         // zone label
        {{1, 1}, colors::RouteAqua, colors::Black},  // "A"
        {{2, 1}, colors::MarkerBlue, colors::White}, // "?"
        {{9, 1}, buttonFace, colors::Black},         // "X"
        {{3, 1}, colors::White, colors::White},      // empty: nothing drawn on it
    };
    for (const auto &c : cases) {
        QCOMPARE(cellBackground(matrix, c.cell), c.background);
        QVERIFY2(cellHasPixel(matrix, c.cell, c.text),
                 qPrintable(
                     QStringLiteral("text colour in cell %1,%2").arg(c.cell.x()).arg(c.cell.y())));
    }
}

void TestFavoritesPage::disabledTextBeforeLoad()
{
    // Built directly, without loadedWindow(), so that no configuration is loaded. The matrix is
    // then disabled, yet its tab can still be opened.
    MainWindow window;
    window.show();
    window.showPage(MainWindow::Favorites);
    FavoritesMatrix *matrix = window.favoritesPage()->matrix();
    QVERIFY(!matrix->isEnabled());
    QVERIFY(window.pages()->isTabEnabled(MainWindow::Favorites));
    const QColor inactive = colors::inactiveText(matrix->palette());
    QVERIFY(cellHasPixel(matrix, {1, 0}, inactive));
    // Finding the inactive colour is not enough: this also rules out that part of the header text
    // is still drawn in black.
    QVERIFY(!cellHasPixel(matrix, {1, 0}, colors::Black));
    QCOMPARE(cellBackground(matrix, {1, 0}), colors::HeaderGrey);
}

// A label wider than its cell starts at the cell's left edge, cut short on the right,
// instead of being centred at a negative offset and cut on both sides.
void TestFavoritesPage::longLabelsShowTheirStart()
{
    const auto window =
        loadedWindow(kez8With({"[NO3\"Wwwwwwwwwwwwwwww\"]", "[NO4\"Master Bedroom Suite\"]"}));
    window->showPage(MainWindow::Favorites);
    CellGrid *matrix = window->favoritesPage()->matrix();
    for (int zone : {3, 4}) {
        // Scrolling comes before painting and before cellRect(), so that the label is in view and
        // the rectangle matches the image.
        matrix->scrollToRow(zone);
        const QImage image = paintedGrid(matrix);
        const QRect label = matrix->cellRect({0, zone});
        // Sampled one pixel below the label's top edge, where the text is not expected to reach.
        const QColor background = image.pixelColor(label.center().x(), label.top() + 1);
        // The two leftmost pixel columns must be plain background over the full height. A centred
        // label that overflows would leave parts of its letters there.
        for (int y = label.top(); y <= label.bottom(); ++y) {
            QCOMPARE(image.pixelColor(label.left(), y), background);
            QCOMPARE(image.pixelColor(label.left() + 1, y), background);
        }
    }
}

// The current cell is framed while the grid has focus, also when a click brought it.
void TestFavoritesPage::currentCellShowsWhateverBroughtFocus()
{
    const auto window = loadedWindow(kez8With());
    window->showPage(MainWindow::Favorites);
    // A widget has keyboard focus only in the active window, so hasFocus() below would fail
    // without this wait.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    CellGrid *matrix = window->favoritesPage()->matrix();
    clickCell(matrix, {3, 2});
    QVERIFY(matrix->hasFocus());
    const QRect cell = matrix->cellRect({3, 2});
    // Cropped to the clicked cell, so that a change elsewhere in the grid cannot satisfy the final
    // comparison.
    const QImage focused = paintedGrid(matrix).copy(cell);
    // Focus moves without touching the matrix, which leaves focus as the one thing that changed
    // between the two pictures.
    window->favoritesPage()->favoritesList()->setFocus();
    QVERIFY(!matrix->hasFocus());
    QVERIFY(focused != paintedGrid(matrix).copy(cell));
}

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is declared in a source file and not in a header.
QTEST_MAIN(TestFavoritesPage)

#include "tst_favoritespage.moc"
