// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/presetnamefield.h"
#include "ui/quickpresetgroup.h"
#include "uitesthelpers.h"

#include "config/configwriter.h"
#include "ui/bandsliders.h"
#include "ui/eqpresetpage.h"
#include "ui/selectionlist.h"
#include "ui/zoneaudiopage.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>

using namespace kez;
using namespace kez::test;

namespace {

// Deletes the old text as a separate key press before typing, so an empty name works too: nothing
// is typed and the field is left empty.
void typeName(PresetNameField *field, const QString &name)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, name);
}

} // namespace

namespace {
// Negative, so that these markers cannot collide with Qt::Key values in the same list.
constexpr int SelectAll = -1;
constexpr int Paste = -2;
} // namespace

// Tests the preset page from the user's side: a preset is picked in the list, its sliders or name
// are changed, and the result is looked for in the model, the written text and the two lists of
// preset names, one here and one on the zone page. The tests share no window, so they can run in
// any order.
class TestEqPresetPage : public QObject
{
    Q_OBJECT

private slots:
    void bandShownAndStored();
    void renameReachesBothLists();
    void sliderOnlyChangeKeepsLists();
    void clearedNameGivesEmptyItems();
    void renameWrittenByCommit();
    void selectingShownPresetKeepsRename();
    void nameField_data();
    void nameField();
};

// Covers the reversed slider scale and the switch from one preset to another.
void TestEqPresetPage::bandShownAndStored()
{
    auto window = loadedWindow(kez8With({"[EP1B1L6]", "[EP2B1L-3]"}));
    EqPresetPage *page = window->eqPresetPage();
    clickTab(*window, MainWindow::EqPresets);
    QSlider *leftmost = page->bands()->slider(1);
    QVERIFY(leftmost->x() < page->bands()->slider(2)->x());
    // The slider holds the negated level: 6 in the text puts it at -6.
    QCOMPARE(leftmost->value(), -6);
    QCOMPARE(page->bands()->valueText(1)->text(), "6");
    QCOMPARE(page->presetList()->selectedRow(), 0); // the preset shown

    // End goes to the slider's maximum, 10, which reads as level -10.
    QTest::keyClick(leftmost, Qt::Key_End);
    QCOMPARE(page->bands()->valueText(1)->text(), "-10");
    clickRow(page->presetList(), 1);
    QCOMPARE(window->model().preset(1).bands[0], -10);
    QCOMPARE(window->model().currentPreset, 2);
    QCOMPARE(page->bands()->valueText(1)->text(), "-3");
    QCOMPARE(page->nameField()->text(), "Preset Name 2");
}

// A rename must relabel the entry in both lists without moving either selection. Zone 1 uses
// preset 2, at index 1, while preset 3, at index 2, is renamed.
void TestEqPresetPage::renameReachesBothLists()
{
    auto window = loadedWindow(kez8With({"[EO1M2]", "[EO1P2]"}));
    EqPresetPage *page = window->eqPresetPage();
    QComboBox *systemEq = window->zoneAudioPage()->systemEqList();
    QCOMPARE(systemEq->currentIndex(), 1);
    clickTab(*window, MainWindow::EqPresets);

    clickRow(page->presetList(), 2);
    typeName(page->nameField(), "Jazz");
    clickRow(page->presetList(), 3);

    QCOMPARE(window->model().preset(3).name, QByteArray("Jazz"));
    QCOMPARE(page->presetList()->item(2)->text(), "Jazz");
    QCOMPARE(page->presetList()->selectedRow(), 3);
    // The highlighted row and the current row are checked separately, since relabeling the list
    // could leave them apart.
    QCOMPARE(page->presetList()->currentRow(), 3);
    QCOMPARE(page->nameField()->text(), "Preset Name 4");
    QCOMPARE(systemEq->itemText(2), "Jazz");
    QCOMPARE(systemEq->currentIndex(), 1);
}

void TestEqPresetPage::sliderOnlyChangeKeepsLists()
{
    auto window = loadedWindow(kez8With());
    EqPresetPage *page = window->eqPresetPage();
    clickTab(*window, MainWindow::EqPresets);
    clickRow(page->presetList(), 0);
    // Refilling a list removes its rows first, so a count of 0 for this signal shows that the list
    // was left alone. The spies start after the first click, to cover just the slider change and
    // the move to the next preset.
    QSignalSpy presetRefill(page->presetList()->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy systemRefill(window->zoneAudioPage()->systemEqList()->model(),
                            &QAbstractItemModel::rowsRemoved);

    QTest::keyClick(page->bands()->slider(4), Qt::Key_Up);
    clickRow(page->presetList(), 1);
    QCOMPARE(window->model().preset(1).bands[3], 1);
    QCOMPARE(presetRefill.count(), 0);
    QCOMPARE(systemRefill.count(), 0);
}

void TestEqPresetPage::clearedNameGivesEmptyItems()
{
    auto window = loadedWindow(kez8With());
    EqPresetPage *page = window->eqPresetPage();
    clickTab(*window, MainWindow::EqPresets);
    typeName(page->nameField(), "");
    clickTab(*window, MainWindow::Network);

    QCOMPARE(itemsOf(page->presetList()).value(0), "");
    QCOMPARE(itemsOf(window->zoneAudioPage()->systemEqList()).value(0), "");
    // value(0) also returns an empty string when the list has no rows, so the count is what proves
    // that an empty entry is really there.
    QCOMPARE(page->presetList()->count(), 10);
    // An emptied name is still written, as a pair of quotes, instead of its line being left out.
    QVERIFY(writeConfigurationText(window->model()).contains("[NEP1\"\"]\r\n"));
}

// A name typed is in the configuration as it is typed: Export writes it without a page
// change.
void TestEqPresetPage::renameWrittenByCommit()
{
    auto window = loadedWindow(kez8With());
    clickTab(*window, MainWindow::EqPresets);
    typeName(window->eqPresetPage()->nameField(), "Live");
    QVERIFY(writeConfigurationText(window->model()).contains("[NEP1\"Live\"]\r\n"));
}

// Clicking the preset that is already on show must not put its old name back over the one just
// typed.
void TestEqPresetPage::selectingShownPresetKeepsRename()
{
    auto window = loadedWindow(kez8With());
    EqPresetPage *page = window->eqPresetPage();
    clickTab(*window, MainWindow::EqPresets);
    clickRow(page->presetList(), 1);
    typeName(page->nameField(), "Club");
    clickRow(page->presetList(), 1);

    QCOMPARE(window->model().preset(2).name, QByteArray("Club"));
    QCOMPARE(page->presetList()->item(1)->text(), "Club");
    QCOMPARE(page->presetList()->selectedRow(), 1);
    QCOMPARE(page->nameField()->text(), "Club");
}

// The limit of 15 characters applies to what the user enters, not to what a file brings in. Each
// row loads a name, sends the keys, types the text and states the bytes the model must hold.
void TestEqPresetPage::nameField_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QList<int>>("keys"); // a key; SelectAll and Paste for Ctrl+A and Ctrl+V
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");

    const QByteArray twenty("ABCDEFGHIJKLMNOPQRST");
    QTest::newRow("typing stops at 15")
        << QByteArray() << QList<int>{} << "abcdefghijklmnopqrs" << QByteArray("abcdefghijklmno");
    QTest::newRow("long name kept untouched") << twenty << QList<int>{} << "" << twenty;
    QTest::newRow("no typing onto a long name")
        << twenty << QList<int>{Qt::Key_End} << "X" << twenty;
    // Deleting one of 20 characters leaves 19, still over the limit, so the "X" is refused.
    QTest::newRow("deleting does not make room beyond 15")
        << twenty << QList<int>{Qt::Key_End, Qt::Key_Backspace} << "X" << twenty.chopped(1);
    // Seven deletions leave 13 characters, A to M. That makes room for two more, so "xy" goes in
    // and "z" is dropped.
    QTest::newRow("shortened below 15 takes typing up to 15")
        << twenty
        << QList<int>{Qt::Key_End,       Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace,
                      Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}
        << "xyz" << QByteArray("ABCDEFGHIJKLMxy");
    // The accented letter has a Latin-1 code and is stored as the single byte E9; the euro sign
    // has none and is dropped.
    QTest::newRow("Latin-1 only") << QByteArray() << QList<int>{}
                                  << QString::fromUtf8("caf\u00e9\u20ac") << QByteArray("caf\xe9");
    // The clipboard holds 21 characters; a paste obeys the limit typing does.
    QTest::newRow("paste over a whole long name keeps 15")
        << twenty << QList<int>{SelectAll, Paste} << "" << QByteArray("abcdefghijklmno");
    QTest::newRow("paste onto a long name adds nothing")
        << twenty << QList<int>{Qt::Key_End, Paste} << "" << twenty;
    // "Jazz" takes 4 of the 15 places, so the first 11 characters of the clipboard, a to k, fit.
    QTest::newRow("paste into a short name fills it to 15")
        << QByteArray("Jazz") << QList<int>{Qt::Key_End, Paste} << ""
        << QByteArray("Jazzabcdefghijk");
}

void TestEqPresetPage::nameField()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QList<int>, keys);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);

    // An empty name in the text stores nothing, so the empty field is the user's doing.
    auto window = loadedWindow(kez8With({"[NEP1\"" + loaded + "\"]"}));
    PresetNameField *field = window->eqPresetPage()->nameField();
    clickTab(*window, MainWindow::EqPresets);
    if (loaded.isEmpty())
        typeName(field, "");
    // A loaded name of 20 characters must be shown in full, not cut to the typing limit.
    QCOMPARE(field->text(), QString::fromLatin1(loaded));
    QGuiApplication::clipboard()->setText("abcdefghijklmnopqrstu");
    for (int key : keys) {
        if (key == SelectAll)
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        else if (key == Paste)
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(field, Qt::Key(key));
    }
    // Sent with its text because keyClicks() reduces characters to Latin-1, and the euro sign
    // would not reach the field as itself.
    for (QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), {});
    // Leaving the page before the check shows that a long name survives a page change as well.
    clickTab(*window, MainWindow::Network);
    QCOMPARE(window->model().preset(1).name, stored);
}

QTEST_MAIN(TestEqPresetPage)
#include "tst_eqpresetpage.moc"
