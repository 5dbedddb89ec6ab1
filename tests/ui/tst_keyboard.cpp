#include "uitesthelpers.h"

#include "ui/favoritesmatrix.h"
#include "ui/favoritespage.h"
#include "ui/namegrid.h"
#include "ui/namingpages.h"

#include <QPaintEvent>
#include <QScreen>
#include <QSlider>
#include <QPlainTextEdit>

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
        << QStringList{"Volume", "Balance", "Zones", "DSP Mode", "page tabs"};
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

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
