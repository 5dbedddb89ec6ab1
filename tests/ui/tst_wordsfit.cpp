// SPDX-License-Identifier: GPL-3.0-or-later
#include "uitesthelpers.h"

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "ui/cellgrid.h"
#include "ui/celltext.h"
#include "ui/differencesdialog.h"
#include "ui/namegrid.h"
#include "ui/statuslabel.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextLayout>

using namespace kez;
using namespace kez::test;

namespace {

/// A name as long as a unit keeps, with letters, a space and digits: "Dining Room 0012".
QByteArray longName(int number)
{
    return "Dining Room " + QByteArray::number(number).rightJustified(4, '0');
}

/// The KEZ-16 template with every name 16 characters long.
QByteArrayList longNames()
{
    ConfigModel model = readConfiguration(joinKezLines(templateLines(UnitModel::Kez16)));
    for (int i = 0; i < MaxZones; ++i)
        model.zoneNames[size_t(i)] = longName(i + 1);
    for (int i = 0; i < MaxSources; ++i)
        model.sourceNames[size_t(i)] = longName(100 + i);
    for (int i = 0; i < FavoriteCount; ++i)
        model.favoriteNames[size_t(i)] = longName(200 + i);
    for (int i = 0; i < GroupCount; ++i)
        model.groupNames[size_t(i)] = longName(300 + i);
    for (int preset = 1; preset <= PresetCount; ++preset)
        model.preset(preset).name = longName(400 + preset);
    return writeConfiguration(model);
}

/// The texts `page` shows cut short: each cell of a grid, item of a list and label, as
/// "Zone Names: Dining Room 0003", and each grid or list that the page itself cuts.
QStringList cutTexts(QWidget *page)
{
    QStringList cut;
    for (auto *view : page->findChildren<QAbstractScrollArea *>()) {
        if (!page->rect().contains(view->geometry()))
            cut << view->accessibleName() + QStringLiteral(" reaches past the page");
    }
    for (auto *grid : page->findChildren<NameGrid *>()) {
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            for (int column = 0; column < 2; ++column) {
                const QModelIndex index = grid->model()->index(row, column);
                const QRect cell = grid->visualRect(index); // as the view paints it
                const QString text = index.data().toString();
                if (isCellTextCut(grid->fontMetrics(), cell, text, column == 0))
                    cut << grid->accessibleName() + QStringLiteral(": ") + text;
            }
        }
    }
    for (auto *grid : page->findChildren<CellGrid *>()) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 0; column < grid->columnCount(); ++column) {
                const QPoint cell(column, row);
                if ((row > 0 && column > 0) || grid->cellRect(cell).isEmpty())
                    continue; // the body holds codes; a row scrolled away is not shown
                if (isCellTextCut(grid->fontMetrics(), grid->cellRect(cell), grid->cellText(cell),
                                  true))
                    cut << grid->accessibleName() + QStringLiteral(": ") + grid->cellText(cell);
            }
        }
    }
    for (auto *list : page->findChildren<QListWidget *>()) {
        // A list item's text keeps a focus frame's margin and a pixel from either side.
        const int margin =
            list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        for (int row = 0; row < list->count(); ++row) {
            const QString text = list->item(row)->text();
            const int room = list->visualItemRect(list->item(row)).width() - 2 * margin;
            if (list->fontMetrics().horizontalAdvance(text) > room)
                cut << list->accessibleName() + QStringLiteral(": ") + text;
        }
    }
    for (auto *label : page->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
            continue;
        const QString text = QString(label->text()).remove(u'&');
        if (label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width())
            cut << QStringLiteral("label: ") + text;
    }
    return cut;
}

/// Whether laying `text` out `width` pixels wide in `font` breaks a line inside "->".
bool arrowBroken(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i - 1].endsWith(u'-') && lines[i].startsWith(u'>'))
            return true;
    }
    return false;
}

} // namespace

class TestWordsFit : public QObject
{
    Q_OBJECT

private slots:
    void everyNameAndCaptionShowsWhole_data();
    void everyNameAndCaptionShowsWhole();
    void arrowsStayWhole();
    void longStatusKeepsItsWholeText();
};

void TestWordsFit::everyNameAndCaptionShowsWhole_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("Configuration File") << int(MainWindow::ConfigurationFilePage);
    QTest::newRow("Source / Zone Naming") << int(MainWindow::SourceZoneNaming);
    QTest::newRow("Favorite / Group Naming") << int(MainWindow::FavoriteGroupNaming);
    QTest::newRow("Zone Audio Controls") << int(MainWindow::ZoneAudioControls);
    QTest::newRow("EQ Presets") << int(MainWindow::EqPresets);
    QTest::newRow("Favorites") << int(MainWindow::Favorites);
    QTest::newRow("Groups") << int(MainWindow::Groups);
    QTest::newRow("Network") << int(MainWindow::Network);
}

// At the window's default size, with every name as long as a unit keeps.
void TestWordsFit::everyNameAndCaptionShowsWhole()
{
    QFETCH(int, page);
    auto window = loadedWindow(longNames());
    clickTab(*window, MainWindow::Page(page));
    QWidget *shown = window->pages()->currentWidget();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList cut = cutTexts(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

// The differences' "->" never ends one line with "-" and starts the next with ">".
void TestWordsFit::arrowsStayWhole()
{
    const QString heading = QStringLiteral(
        "This window and 192.168.100.200:2323 differ in 12 settings, shown as this window "
        "-> 192.168.100.200:2323:");
    DifferencesDialog dialog(heading, {}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *label = dialog.findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(readText(label), heading);
    bool broken = false;
    for (int width = 200; width <= 600; width += 7) // where the window manager may size it
        broken = broken || arrowBroken(label->text(), label->font(), width);
    QVERIFY(!broken);
}

// A status longer than the bar ends in "..." on screen, and its whole text is the bar's
// tooltip and a line of the Output pane.
void TestWordsFit::longStatusKeepsItsWholeText()
{
    auto window = loadedWindow(kez8With());
    const QString status =
        QStringLiteral(" Cannot save /media/installer/USB STICK/Customer sites/2026/Harbour "
                       "View Restaurant/second floor/site-after-retuning.kez: No space left "
                       "on device");
    window->setStatusText(status);
    QCOMPARE(window->statusText(), status);
    auto *label = window->statusBar()->findChild<StatusLabel *>();
    QVERIFY(label);
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    QCOMPARE(label->toolTip(), status.trimmed());
    QVERIFY(window->outputPane()->toPlainText().endsWith(status.trimmed()));

    window->setStatusText(QStringLiteral(" Saved"));
    QCOMPARE(label->text(), " Saved");
    QVERIFY(label->toolTip().isEmpty());
}

QTEST_MAIN(TestWordsFit)
#include "tst_wordsfit.moc"
