// SPDX-License-Identifier: GPL-3.0-or-later
#include "uitesthelpers.h"

#include "ui/favoritesmatrix.h"
#include "ui/favoritespage.h"
#include "ui/groupsmatrix.h"
#include "ui/groupspage.h"
#include "ui/namingpages.h"

#include <QLineEdit>
#include <QListWidget>

using namespace kez;
using namespace kez::test;

namespace {

// The values double as indexes: keyFilter picks its setting from an array by them, and rowCounts
// reads its expected counts the same way. Reordering them means reordering those arrays too.
enum Grid
{
    Zones,
    Sources,
    Favorites,
    Groups
};

// Zones and sources share one page, favorites and groups another. The final nullptr is reached
// only by a value outside the enum.
NameGrid *nameGrid(MainWindow &window, Grid grid)
{
    switch (grid) {
    case Zones:
        return window.sourceZoneNamingPage()->zoneGrid();
    case Sources:
        return window.sourceZoneNamingPage()->sourceGrid();
    case Favorites:
        return window.favoriteGroupNamingPage()->favoriteGrid();
    case Groups:
        return window.favoriteGroupNamingPage()->groupGrid();
    }
    return nullptr;
}

// Returns a reference into the window's own model, so it must not outlive the window. `row` counts
// from 0, so the name of zone 3 is row 2.
const QByteArray &nameInModel(MainWindow &window, Grid grid, int row)
{
    const ConfigModel &m = window.model();
    switch (grid) {
    case Zones:
        return m.zoneNames[row];
    case Sources:
        return m.sourceNames[row];
    case Favorites:
        return m.favoriteNames[row];
    case Groups:
        return m.groupNames[row];
    }
    return m.zoneNames[row];
}

// Keys and clicks need the page that holds the grid to be the current one, so tests call this
// before they use nameGrid().
void showGridOf(MainWindow &window, Grid grid)
{
    window.showPage(grid == Zones || grid == Sources ? MainWindow::SourceZoneNaming
                                                     : MainWindow::FavoriteGroupNaming);
}

/// Makes a name cell current without opening its editor.
void selectName(NameGrid *grid, int row)
{
    grid->setFocus();
    // Column 0 holds the fixed label, such as "Zone 1"; column 1 holds the editable name.
    grid->setCurrentIndex(grid->model()->index(row, 1));
}

/// The first column of `cell` from the left, inside the focus frame, where the name's
/// letters put dark pixels; -1 when none does.
int firstInkColumn(const QImage &image, const QRect &cell)
{
    // Columns are the outer loop, so the first hit is the leftmost ink whatever its height. `cell`
    // is used directly as image coordinates, so the image must be a grab of the viewport that
    // visualRect() refers to, with one image pixel per logical pixel.
    for (int x = cell.left() + 3; x <= cell.right() - 3; ++x) {
        for (int y = cell.top() + 3; y <= cell.bottom() - 3; ++y) {
            // Works for dark letters on a light ground; text drawn in a light selection colour
            // would not count as ink.
            if (qGray(image.pixel(x, y)) < 128)
                return x;
        }
    }
    return -1;
}

} // namespace

// Lets Qt Test store a Grid in a data column and fetch it again. It has to stand outside the
// unnamed namespace and ahead of the first addColumn<Grid>().
Q_DECLARE_METATYPE(Grid)

class TestNameGrids : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once for
    // each row it added.
    void keyFilter_data();
    void keyFilter();
    void typingOverAFullCellIsRefused();
    void rowCounts_data();
    void rowCounts();
    void zoneNamesReachTheMatricesAndLists();
    void labelsShowHiddenNamesOnceTheGridPaints();
    void typingEditsTheClickedCell();
    void escapeRestoresTheName();
    void editorShowsTheNameInPlace_data();
    void editorShowsTheNameInPlace();
};

void TestNameGrids::keyFilter_data()
{
    QTest::addColumn<Grid>("grid");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("typed"); // "\b" is Backspace
    QTest::addColumn<QByteArray>("result");

    const QByteArray sixteen = "abcdefghijklmnop";
    for (Grid grid : {Zones, Sources, Favorites, Groups}) {
        // The grid's number keeps the row names distinct across the four passes of the loop.
        const QByteArray tag = QByteArray::number(int(grid));
        // Fifteen letters plus "p" make sixteen, so "p" is taken and "q" is dropped.
        QTest::newRow(("seventeenth refused " + tag).constData())
            << grid << QByteArray("abcdefghijklmno") << "pq" << sixteen;
        // At sixteen letters "x" is refused, Backspace removes the "p", "X" fills the free place
        // and "Y" is refused again.
        QTest::newRow(("backspace, then one more " + tag).constData())
            << grid << sixteen << "x\bXY" << QByteArray("abcdefghijklmnoX");
    }
    // "\x16" is a marker that keyFilter() turns into Ctrl+V; the full name must come out
    // unchanged.
    QTest::newRow("paste key refused at 16") << Zones << sixteen << "\x16" << sixteen;
    QTest::newRow("quotes and brackets accepted")
        << Sources << QByteArray("a") << "\"[x]\"" << QByteArray("a\"[x]\"");
    // The letter must end up as the single byte E9; stored as UTF-8 it would take two bytes and
    // the comparison would fail.
    QTest::newRow("Latin-1 letters kept as bytes")
        << Favorites << QByteArray("Caf") << QString::fromLatin1("\xE9") << QByteArray("Caf\xE9");
}

void TestNameGrids::keyFilter()
{
    QFETCH(Grid, grid);
    QFETCH(QByteArray, start);
    QFETCH(QString, typed);
    QFETCH(QByteArray, result);

    const auto window = loadedWindow(kez8With());
    // Indexed by Grid, so the order must be that of the enum.
    const SettingEdit::Setting named[] = {
        SettingEdit::Setting::ZoneName, SettingEdit::Setting::SourceName,
        SettingEdit::Setting::FavoriteName, SettingEdit::Setting::GroupName};
    // Settings number names from 1 while grid rows start at 0: name 3 here is row 2 below.
    window->document().edit({named[grid], 3, 0, start});
    showGridOf(*window, grid);
    NameGrid *view = nameGrid(*window, grid);
    // The start name went in through the document rather than the grid, so the grid's model is
    // told to refresh before the editor opens on it.
    view->nameModel()->namesChanged();
    selectName(view, 2);

    // Open the editor at the end of the name, then type.
    QTest::keyClick(view, Qt::Key_F2);
    auto *editor = view->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Moves the cursor without selecting. If the name were still selected, the first key would
    // replace it instead of adding to it.
    editor->end(false);
    for (QChar c : typed) {
        // Backspace and paste go out as key presses of their own. A character above 0x7F is sent
        // as event text with an unknown key, and the rest go as plain key clicks.
        if (c == u'\b')
            QTest::keyClick(editor, Qt::Key_Backspace);
        else if (c == u'\x16')
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        else if (c.unicode() > 0x7F)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), {});
        else
            QTest::keyClick(editor, c.toLatin1());
    }
    // The editor is still open and Return was never pressed, so this also checks that each
    // accepted key reaches the model at once.
    QCOMPARE(nameInModel(*window, grid, 2), result);
}

// Covers keys typed on a selected cell whose editor is closed, where typing would normally replace
// the whole name. With sixteen letters already there the key is refused; with a shorter name it
// starts a new one.
void TestNameGrids::typingOverAFullCellIsRefused()
{
    const auto window = loadedWindow(kez8With({"[NO1\"abcdefghijklmnop\"]", "[NO2\"short\"]"}));
    window->showPage(MainWindow::SourceZoneNaming);
    NameGrid *zones = nameGrid(*window, Zones);

    selectName(zones, 0);
    QTest::keyClick(zones, Qt::Key_X);
    // Either no editor was created or it exists but stays hidden; both count as not opened.
    QVERIFY(!zones->findChild<QLineEdit *>() || !zones->findChild<QLineEdit *>()->isVisible());
    QCOMPARE(window->model().zoneNames[0], QByteArray("abcdefghijklmnop"));

    // Delete is no character: it opens nothing here but is never filtered.
    selectName(zones, 1);
    QTest::keyClick(zones, Qt::Key_Y); // typing over a shorter name replaces it
    // Key_Y sent without Shift types a lowercase letter.
    QCOMPARE(window->model().zoneNames[1], QByteArray("y"));
}

void TestNameGrids::rowCounts_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QList<int>>("rows"); // zones, sources, favorites, groups

    QTest::newRow("KEZ-8") << templateLines(UnitModel::Kez8) << QList<int>{8, 8, 10, 10};
    QTest::newRow("KEZ-16") << templateLines(UnitModel::Kez16) << QList<int>{16, 16, 10, 10};
    // With no name lines at all, zones and sources still show one row each, and favorites and
    // groups keep their ten.
    QTest::newRow("no names") << QByteArrayList{"[SD1]"} << QList<int>{1, 1, 10, 10};
    // Zone number 20 is capped at 16 rows, while source 3 gives three rows even though its name is
    // empty.
    QTest::newRow("zone 20 counts as 16")
        << QByteArrayList{"[NO20\"x\"]", "[NI3\"\"]"} << QList<int>{16, 3, 10, 10};
}

void TestNameGrids::rowCounts()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QList<int>, rows);

    const auto window = loadedWindow(lines);
    for (Grid grid : {Zones, Sources, Favorites, Groups})
        QCOMPARE(nameGrid(*window, grid)->model()->rowCount(), rows[int(grid)]);
    // Labels count from 1, so row 0 reads "Zone 1" and row 9 reads "Group 10".
    QCOMPARE(nameGrid(*window, Zones)->model()->index(0, 0).data().toString(), "Zone 1");
    QCOMPARE(nameGrid(*window, Groups)->model()->index(9, 0).data().toString(), "Group 10");
}

void TestNameGrids::zoneNamesReachTheMatricesAndLists()
{
    const auto window = loadedWindow(kez8With());
    window->showPage(MainWindow::SourceZoneNaming);
    NameGrid *zones = nameGrid(*window, Zones);
    selectName(zones, 2);
    QTest::keyClick(zones, Qt::Key_F2);
    auto *editor = zones->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Select the old name first so that "Patio" replaces it rather than being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "Patio");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(window->model().zoneNames[2], QByteArray("Patio"));

    // The groups matrix label and the favorites list follow the names.
    window->document().edit({SettingEdit::Setting::FavoriteName, 5, 0, QByteArray()});
    // Switches pages by clicking the tab, as a user would; this relies on tab positions matching
    // the page enum, which the next check confirms.
    QTest::mouseClick(window->pages()->tabBar(), Qt::LeftButton, {},
                      window->pages()->tabBar()->tabRect(MainWindow::Groups).center());
    QCOMPARE(window->pages()->currentIndex(), int(MainWindow::Groups));
    // rowLabel() counts from 1, so zoneNames[2] appears as label 3. The list's item() counts from
    // 0, so favorite 5 is item 4.
    QCOMPARE(window->groupsPage()->matrix()->rowLabel(3), "Patio");
    QCOMPARE(window->favoritesPage()->matrix()->rowLabel(3), "Patio");
    QCOMPARE(window->favoritesPage()->favoritesList()->item(4)->text(), QString());
    QVERIFY(writeConfiguration(window->model()).contains("[NO3\"Patio\"]"));
}

void TestNameGrids::labelsShowHiddenNamesOnceTheGridPaints()
{
    const auto window = loadedWindow(templateLines(UnitModel::Kez16));
    // Loads the smaller unit's text into the same window, so zones 9 to 16 are left without a row
    // of their own in the zone grid.
    window->document().loadText(joinKezLines(templateLines(UnitModel::Kez8)));
    // Before the zone grid has painted, such a zone shows its plain numbered label; after the grab
    // below the same label shows the name.
    QCOMPARE(window->favoritesPage()->matrix()->rowLabel(12), "Zone 12");

    window->showPage(MainWindow::SourceZoneNaming);
    // grab() renders the widget, which triggers its paint code without waiting for the event loop.
    nameGrid(*window, Zones)->grab(); // the grid paints
    QCOMPARE(window->favoritesPage()->matrix()->rowLabel(12), "Zone Name 12");
    QCOMPARE(window->groupsPage()->matrix()->rowLabel(16), "Zone Name 16");
}

// Typing right after a click on the selected cell edits that cell; it never searches for a
// row that starts with the typed letter.
void TestNameGrids::typingEditsTheClickedCell()
{
    const auto window = loadedWindow(kez8With({"[NO5\"Garage\"]"}));
    clickTab(*window, MainWindow::SourceZoneNaming);
    NameGrid *zones = nameGrid(*window, Zones);
    const QPoint zone1 = zones->visualRect(zones->model()->index(0, 1)).center();
    QTest::mouseClick(zones->viewport(), Qt::LeftButton, {}, zone1);
    // Waiting out the double-click interval keeps the second click a separate single click;
    // otherwise the pair could open the editor by itself.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(zones->viewport(), Qt::LeftButton, {}, zone1);
    // The focus widget is looked up again for each key because "G" goes to the grid and opens the
    // editor, which then has to receive "xx". "G" is also the first letter of "Garage", so a
    // keyboard search would jump to row 4.
    for (char c : QByteArray("Gxx")) // each key to whatever has the focus, as a keyboard does
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(window->model().zoneNames[0], QByteArray("Gxx"));
    // Had the keys gone to the found row, this name would have changed instead.
    QCOMPARE(window->model().zoneNames[4], QByteArray("Garage"));
}

void TestNameGrids::escapeRestoresTheName()
{
    const auto window = loadedWindow(kez8With({"[NO2\"Kitchen\"]"}));
    clickTab(*window, MainWindow::SourceZoneNaming);
    NameGrid *zones = nameGrid(*window, Zones);
    const QPoint zone2 = zones->visualRect(zones->model()->index(1, 1)).center();
    QTest::mouseClick(zones->viewport(), Qt::LeftButton, {}, zone2);
    QTest::keyClick(zones, Qt::Key_F2);
    auto *editor = zones->findChild<QLineEdit *>();
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor, "abc");
    QVERIFY(window->model().zoneNames[1] != "Kitchen"); // every change goes through at once
    // The model already holds the typed text by now, so Escape has to write the old name back, not
    // just close the editor. Both the model and the cell are checked.
    QTest::keyClick(editor, Qt::Key_Escape);

    QCOMPARE(window->model().zoneNames[1], QByteArray("Kitchen"));
    QCOMPARE(zones->model()->index(1, 1).data().toString(), "Kitchen");
}

void TestNameGrids::editorShowsTheNameInPlace_data()
{
    QTest::addColumn<Grid>("grid");
    QTest::addColumn<QString>("opening"); // how the user opens the editor
    // Only "F2" is compared in the test; any other text takes the double-click path.
    QTest::newRow("zone name, double-click") << Zones << "double-click";
    QTest::newRow("zone name, F2") << Zones << "F2";
    QTest::newRow("group name, double-click") << Groups << "double-click";
}

// The editor opened on a name shows it where the cell drew it: the letters do not move.
void TestNameGrids::editorShowsTheNameInPlace()
{
    QFETCH(Grid, grid);
    QFETCH(QString, opening);
    // Zone 3 and group 3 get the same name, so row 2 reads "Kitchen" whichever grid is tested.
    const auto window = loadedWindow(kez8With({"[NO3\"Kitchen\"]", "[NG3\"Kitchen\"]"}));
    showGridOf(*window, grid);
    NameGrid *view = nameGrid(*window, grid);
    const QRect cell = view->visualRect(view->model()->index(2, 1));
    // Make the cell current before measuring, so the drawn position is taken in the state from
    // which the editor opens.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    const int drawnAt = firstInkColumn(view->viewport()->grab().toImage(), cell);
    // Also fails when no ink was found, since firstInkColumn() then returns -1.
    QVERIFY(drawnAt > cell.left());

    if (opening == QLatin1String("F2")) {
        QTest::keyClick(view, Qt::Key_F2);
    } else {
        // This is the event order Qt delivers for a real double-click: the second press arrives as
        // a DblClick event, followed by its own release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            sendMouse(view->viewport(), type, cell.center());
    }
    auto *editor = view->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(editor->text(), "Kitchen");
    QTest::keyClick(editor, Qt::Key_End); // the name unselected, in the text's colour
    // The editor lies inside the viewport, so the grab now shows its text in place of the cell's.
    // With the cursor at the end of the name, its line cannot be taken for the first letter.
    QCOMPARE(firstInkColumn(view->viewport()->grab().toImage(), cell), drawnAt);
}

QTEST_MAIN(TestNameGrids)

#include "tst_namegrids.moc"
