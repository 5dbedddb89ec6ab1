// SPDX-License-Identifier: GPL-3.0-or-later
#include "uitesthelpers.h"

#include "config/configwriter.h"
#include "ui/bandsliders.h"
#include "ui/copyzonesdialog.h"
#include "ui/favoritesmatrix.h"
#include "ui/groupsmatrix.h"
#include "ui/quickeqfiles.h"
#include "ui/quickpresetgroup.h"
#include "ui/selectionlist.h"
#include "ui/sliders.h"
#include "ui/zoneaudiopage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace kez;
using namespace kez::test;

namespace {

// Maps a word from the data tables to a slider. "band" plus a number picks a band counted from 1,
// so "band10" gives slider(10). An unlisted name falls through to the balance slider, so a
// misspelt row tests the balance instead of failing here.
QSlider *sliderNamed(ZoneAudioPage *page, const QString &name)
{
    if (name.startsWith("band"))
        return page->bands()->slider(name.mid(4).toInt());
    if (name == "bass")
        return page->bassSlider();
    if (name == "treble")
        return page->trebleSlider();
    if (name == "volume")
        return page->volumeSlider();
    return page->balanceSlider();
}

// The counterpart of sliderNamed() for the value texts. Both must know the same names and share
// the fall-through to balance, or a test would move one control and read another.
QLabel *textOf(ZoneAudioPage *page, const QString &name)
{
    if (name.startsWith("band"))
        return page->bands()->valueText(name.mid(4).toInt());
    if (name == "bass")
        return page->bassText();
    if (name == "treble")
        return page->trebleText();
    if (name == "volume")
        return page->volumeText();
    return page->balanceText();
}

// Reads one stored value straight from the model, without the page's controls. Only "band1",
// "volume" and "mode" are matched; "system" reaches the last return, as would a misspelt name.
int fieldNamed(const ZoneAudio &zone, const QString &name)
{
    // The model counts bands from 0, the data rows and the sliders from 1.
    if (name == "band1")
        return zone.bands[0];
    if (name == "volume")
        return zone.volume;
    if (name == "mode")
        return zone.dspMode;
    return zone.systemEq;
}

/// Which control groups are usable, as a word per group.
QString enabledGroups(ZoneAudioPage *page)
{
    // The words join in this fixed order, and the tests compare the whole string, so an extra
    // enabled group fails a test just as a missing one does.
    QStringList groups;
    if (page->zoneList()->isEnabled())
        groups << "zone";
    // A group gets its word only when every control probed here is enabled. One left disabled
    // drops the word, so a half-enabled group shows up as a mismatch.
    if (page->volumeSlider()->isEnabled() && page->balanceSlider()->isEnabled() &&
        page->modeList()->isEnabled() && page->volumeText()->isEnabled())
        groups << "level";
    // Probes the slider of the first band and the text of the last, so that enabling only part of
    // the row of bands is likely to be noticed.
    if (page->bands()->slider(1)->isEnabled() && page->bands()->valueText(10)->isEnabled() &&
        page->quickPresets()->list()->isEnabled() &&
        page->quickPresets()->deleteButton()->isEnabled())
        groups << "eq";
    if (page->systemEqList()->isEnabled())
        groups << "system";
    // Takes the slider of one tone control and the text of the other, which covers both controls
    // and both kinds of widget with two checks.
    if (page->bassSlider()->isEnabled() && page->trebleText()->isEnabled())
        groups << "tone";
    return groups.join(' ');
}

// The configuration as the writer puts it out from the window's present model. It does not commit
// pending slider edits itself, so tests leave the page or the zone before calling it.
QByteArray writtenText(MainWindow &window)
{
    return writeConfigurationText(window.model());
}

} // namespace

// Drives the zone audio page through a real main window. The usual path is to load configuration
// lines, work a control with mouse, keys or slider position, read the page, then change the tab
// and look at the model or the written text. Each test loads its own window, so none depends on
// another's edits. Slots ending in _data supply the rows for the slot of the same name.
class TestZoneAudioPage : public QObject
{
    Q_OBJECT

private slots:
    void valueTextsAndStores_data();
    void valueTextsAndStores();
    void keysMoveGainsUp_data();
    void keysMoveGainsUp();
    void enablingRule_data();
    void enablingRule();
    void userModeChange();
    void zoneSelectionKeepsEdits();
    void zoneListKeepsItsSelection();
    void clickedZoneDecidesTheEnabling();
    void flatBandLooksFlat();
    void loadPassesZoneOneThroughPage_data();
    void loadPassesZoneOneThroughPage();
    void presetNamesKeepSystemEqSelection();
    void copyToZonesIsOneStep_data();
    void copyToZonesIsOneStep();
};

// Gain sliders run upside down: position -10 of a band is +10 dB, shown as "10" and written as
// L10. Volume positions are the value itself. Balance is negative to the left, so -30 becomes L30,
// and 0 is written as R0.
void TestZoneAudioPage::valueTextsAndStores_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("band 1 at the top") << "band1" << -10 << "10" << QByteArray("[EO1B1L10]");
    QTest::newRow("band 10 at the bottom") << "band10" << 10 << "-10" << QByteArray("[EO1B10L-10]");
    // The slider holds a position outside its range at the nearest end: -15 becomes -10, which
    // reads as a gain of 10.
    QTest::newRow("band beyond the top") << "band1" << -15 << "10" << QByteArray("[EO1B1L10]");
    // Bass and treble share one command, so moving one also writes the other, here still at 0.
    QTest::newRow("bass at the top") << "bass" << -12 << "12" << QByteArray("[TO1B12T0]");
    QTest::newRow("treble at the bottom") << "treble" << 12 << "-12" << QByteArray("[TO1B0T-12]");
    QTest::newRow("volume at its left end")
        << "volume" << -80 << "Volume: -80db" << QByteArray("[VO1R-80]");
    QTest::newRow("balance to the left")
        << "balance" << -30 << "Balance (L: 30db / R: 0db)" << QByteArray("[BO1L30]");
    QTest::newRow("balance at the right end")
        << "balance" << 80 << "Balance (L: 0db / R: 80db)" << QByteArray("[BO1R80]");
    QTest::newRow("balance in the centre")
        << "balance" << 0 << "Balance (L: 0db / R: 0db)" << QByteArray("[BO1R0]");
}

void TestZoneAudioPage::valueTextsAndStores()
{
    QFETCH(QString, control);
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(QByteArray, written);

    // Starting at 5 to the left makes the centre row a real move. From a balance already at 0,
    // setting position 0 would change nothing and the row would prove nothing.
    auto window = loadedWindow(kez8With({"[BO1L5]"}));
    ZoneAudioPage *page = window->zoneAudioPage();
    clickTab(*window, MainWindow::ZoneAudioControls);
    sliderNamed(page, control)->setSliderPosition(position); // as a drag moves it
    QCOMPARE(textOf(page, control)->text(), text);

    // Changing the tab comes before reading the text, since leaving the page is what passes slider
    // edits on to the model.
    clickTab(*window, MainWindow::Favorites);
    QVERIFY2(writtenText(*window).contains(written + "\r\n"), written.constData());
}

// One key press on a freshly loaded zone. The expected texts therefore depend on the template's
// starting values, such as bands at 0, and must follow if those change.
void TestZoneAudioPage::keysMoveGainsUp_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");

    QTest::newRow("band: Up raises the gain") << "band1" << int(Qt::Key_Up) << "1";
    QTest::newRow("band: Page Up is one step") << "band1" << int(Qt::Key_PageUp) << "1";
    QTest::newRow("band: Down lowers the gain") << "band5" << int(Qt::Key_Down) << "-1";
    // Home moves a slider to its minimum, which for the inverted gains is the highest gain:
    // position -10 shows "10".
    QTest::newRow("band: Home goes to the top") << "band1" << int(Qt::Key_Home) << "10";
    QTest::newRow("bass: Up raises the gain") << "bass" << int(Qt::Key_Up) << "1";
    QTest::newRow("volume: Left lowers it") << "volume" << int(Qt::Key_Left) << "Volume: -13db";
    QTest::newRow("balance: Left moves left")
        << "balance" << int(Qt::Key_Left) << "Balance (L: 1db / R: 0db)";
}

void TestZoneAudioPage::keysMoveGainsUp()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, text);

    // The key only works on an enabled slider: the bands need mode 1, bass needs mode 3. Volume
    // and balance are usable in either mode.
    const QByteArray mode = control == "bass" ? "[EO1M3]" : "[EO1M1]";
    auto window = loadedWindow(kez8With({mode}));
    clickTab(*window, MainWindow::ZoneAudioControls);
    QSlider *slider = sliderNamed(window->zoneAudioPage(), control);
    // A disabled slider ignores keys, so this tells a wrong mode apart from a wrong step.
    QVERIFY(slider->isEnabled());
    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(textOf(window->zoneAudioPage(), control)->text(), text);
}

// The rows pair a zone 1 mode with the groups it leaves usable. The zone list stays usable
// throughout, volume and balance need a mode command, and modes 1, 2 and 3 each add one group. A
// mode outside the list adds none.
void TestZoneAudioPage::enablingRule_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QString>("groups");

    QTest::newRow("zone without a mode command") << QByteArrayList{"[NO1\"A\"]"} << "zone";
    QTest::newRow("EQ/Tone Disabled") << kez8With() << "zone level";
    QTest::newRow("ZQ Mode") << kez8With({"[EO1M1]"}) << "zone level eq";
    QTest::newRow("Preset Mode") << kez8With({"[EO1M2]"}) << "zone level system";
    QTest::newRow("Tone Controls") << kez8With({"[EO1M3]"}) << "zone level tone";
    QTest::newRow("mode beyond the list") << kez8With({"[EO1M255]"}) << "zone level";
}

void TestZoneAudioPage::enablingRule()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, groups);
    // No tab is opened here, as isEnabled() does not depend on the page being visible.
    auto window = loadedWindow(lines);
    QCOMPARE(enabledGroups(window->zoneAudioPage()), groups);
}

void TestZoneAudioPage::userModeChange()
{
    // Starts in mode 3, so picking mode 1 has to switch the tone group off as well as the EQ group
    // on.
    auto window = loadedWindow(kez8With({"[EO1M3]"}));
    ZoneAudioPage *page = window->zoneAudioPage();
    clickTab(*window, MainWindow::ZoneAudioControls);

    // In the mode list the row is the mode number itself, unlike the system EQ list, whose rows
    // are one lower than the stored number.
    pickItem(page->modeList(), 1);
    QCOMPARE(enabledGroups(page), "zone level eq");
    QCOMPARE(window->model().zone(1).dspMode, 1); // stored as it is picked
    pickItem(page->modeList(), 0);
    QCOMPARE(enabledGroups(page), "zone level");
    QCOMPARE(window->model().zone(1).dspMode, 0);

    clickTab(*window, MainWindow::Groups);
    QVERIFY(writtenText(*window).contains("[EO1M0]\r\n"));
}

void TestZoneAudioPage::zoneSelectionKeepsEdits()
{
    auto window = loadedWindow(kez8With({"[VO5R-40]"}));
    ZoneAudioPage *page = window->zoneAudioPage();
    clickTab(*window, MainWindow::ZoneAudioControls);

    // Rows count from 0 and zones from 1, so row 1 is zone 2.
    clickRow(page->zoneList(), 1);
    QCOMPARE(window->model().currentZone, 2);
    QTest::keyClick(page->volumeSlider(), Qt::Key_Left);
    QCOMPARE(page->volumeText()->text(), "Volume: -13db");

    // Zone 5 was loaded with -40, a value zone 2 never has, so a display left over from the zone
    // before would be caught.
    clickRow(page->zoneList(), 4);
    QCOMPARE(page->volumeText()->text(), "Volume: -40db");
    clickRow(page->zoneList(), 1);
    QCOMPARE(page->volumeText()->text(), "Volume: -13db");
    clickRow(page->zoneList(), 1); // the shown zone again changes nothing
    QCOMPARE(page->volumeSlider()->value(), -13);

    // The keyboard selects too, and the edit reaches the writer through a page change.
    QTest::keyClick(page->zoneList(), Qt::Key_Down);
    // Down went from zone 2 to zone 3; the next check reads zone 2, where the edit was made, to
    // see that it was not lost or stored under the new zone.
    QCOMPARE(window->model().currentZone, 3);
    QCOMPARE(window->model().zone(2).volume, -13);
    clickTab(*window, MainWindow::Network);
    QVERIFY(writtenText(*window).contains("[VO2R-13]\r\n"));
}

// Losing the selection would hide which zone the controls show and disable the mode list.
void TestZoneAudioPage::zoneListKeepsItsSelection()
{
    auto window = loadedWindow(kez8With());
    ZoneAudioPage *page = window->zoneAudioPage();
    clickTab(*window, MainWindow::ZoneAudioControls);
    clickRow(page->zoneList(), 2);
    // Clicks near the lower edge of the list, at the space under the last zone.
    QTest::mouseClick(page->zoneList()->viewport(), Qt::LeftButton, {},
                      QPoint(10, page->zoneList()->viewport()->height() - 5));
    QCOMPARE(page->zoneList()->selectedRow(), 2);
    // In a Qt item view, Ctrl with Space or a click can deselect the selected row. Both are tried
    // on the row that is already selected.
    QTest::keyClick(page->zoneList(), Qt::Key_Space, Qt::ControlModifier);
    QTest::mouseClick(page->zoneList()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      page->zoneList()->visualItemRect(page->zoneList()->item(2)).center());
    QCOMPARE(page->zoneList()->selectedRow(), 2);
    // Picking a mode afterwards shows that the page still has a zone to apply it to.
    pickItem(page->modeList(), 3);
    QCOMPARE(enabledGroups(page), "zone level tone");
}

// Zones 1 and 3 hold audio settings, zone 2 none: a click on a zone enables its controls
// by that zone, not by the one shown before.
void TestZoneAudioPage::clickedZoneDecidesTheEnabling()
{
    // Drops zone 2's mode command from the template, which leaves that zone without audio
    // settings.
    QByteArrayList lines;
    for (const QByteArray &line : kez8With()) {
        if (!line.startsWith("[EO2M"))
            lines << line;
    }
    auto window = loadedWindow(lines);
    ZoneAudioPage *page = window->zoneAudioPage();
    clickTab(*window, MainWindow::ZoneAudioControls);

    clickRow(page->zoneList(), 1);
    QCOMPARE(enabledGroups(page), "zone");
    clickRow(page->zoneList(), 2);
    QCOMPARE(enabledGroups(page), "zone level");
    // This edit only takes effect if zone 3's controls really came back after zone 2 had disabled
    // them.
    QTest::keyClick(page->volumeSlider(), Qt::Key_Left);
    clickRow(page->zoneList(), 0);
    QCOMPARE(enabledGroups(page), "zone level");
    // Read after moving on to zone 1, so it also shows that the edit stayed with zone 3.
    QCOMPARE(window->model().zone(3).volume, -13);
}

// A band at 0 dB shows no coloured fill, so a flat curve looks flat.
void TestZoneAudioPage::flatBandLooksFlat()
{
    auto window = loadedWindow(kez8With({"[EO1M1]"}));
    clickTab(*window, MainWindow::ZoneAudioControls);
    QSlider *band = window->zoneAudioPage()->bands()->slider(1);
    QCOMPARE(band->value(), 0);
    // Counts pixels whose red, green and blue all lie within 40 of the palette's highlight colour,
    // so slightly shaded fill counts too. A single such pixel fails the test.
    const QColor fill = band->palette().color(QPalette::Highlight);
    const QImage image = band->grab().toImage();
    int filled = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - fill.red()) < 40 &&
                std::abs(pixel.green() - fill.green()) < 40 &&
                std::abs(pixel.blue() - fill.blue()) < 40)
                ++filled;
        }
    }
    QCOMPARE(filled, 0);
}

// Loading shows zone 1 on the page, so its values come back limited to what the controls can hold:
// band gain 15 becomes 10, volume 10 becomes 0. Zone 2 is not shown and keeps 15, or mode 7, as
// read.
void TestZoneAudioPage::loadPassesZoneOneThroughPage_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("held");

    QTest::newRow("zone 1 band beyond the slider")
        << QByteArray("[EO1B1L15]") << 1 << "band1" << 10;
    QTest::newRow("zone 2 band beyond the slider")
        << QByteArray("[EO2B1L15]") << 2 << "band1" << 15;
    QTest::newRow("zone 1 volume above 0") << QByteArray("[VO1R10]") << 1 << "volume" << 0;
    // A mode with no item leaves the list without a selection, and the index -1 is what the model
    // then holds.
    QTest::newRow("zone 1 mode beyond the list") << QByteArray("[EO1M7]") << 1 << "mode" << -1;
    QTest::newRow("zone 2 mode beyond the list") << QByteArray("[EO2M7]") << 2 << "mode" << 7;
    QTest::newRow("zone 1 system EQ kept") << QByteArray("[EO1P3]") << 1 << "system" << 3;
    QTest::newRow("zone 1 system EQ 10") << QByteArray("[EO1P10]") << 1 << "system" << 10;
    // The system EQ number is the list index plus one. The list has ten items, so 11 selects none,
    // and index -1 is held as 0.
    QTest::newRow("zone 1 system EQ without an item")
        << QByteArray("[EO1P11]") << 1 << "system" << 0;
}

void TestZoneAudioPage::loadPassesZoneOneThroughPage()
{
    QFETCH(QByteArray, line);
    QFETCH(int, zone);
    QFETCH(QString, field);
    QFETCH(int, held);
    auto window = loadedWindow(kez8With({line}));
    QCOMPARE(fieldNamed(window->model().zone(zone), field), held);

    // A document without a window holds the same, and counts it as saved alike.
    ConfigDocument alone;
    // Loading the same lines with no page involved must limit the values in the same way, or the
    // result would depend on whether a window was open.
    alone.loadText(joinKezLines(kez8With({line})));
    QCOMPARE(writeConfigurationText(alone.model()), writeConfigurationText(window->model()));
    QCOMPARE(alone.isModified(), window->isModified());
    // Values limited during loading must not count as an edit, or a file just opened would already
    // seem changed.
    QVERIFY(!alone.isModified());
}

void TestZoneAudioPage::presetNamesKeepSystemEqSelection()
{
    auto window = loadedWindow(kez8With({"[EO1M2]", "[EO1P3]", "[NEP3\"Jazz\"]"}));
    QComboBox *systemEq = window->zoneAudioPage()->systemEqList();
    QCOMPARE(systemEq->count(), 10);
    // System EQ 3 is index 2, and the name given to preset 3 must appear there without moving the
    // selection.
    QCOMPARE(systemEq->currentIndex(), 2);
    QCOMPARE(systemEq->currentText(), "Jazz");

    clickTab(*window, MainWindow::ZoneAudioControls);
    pickItem(systemEq, 4);
    clickTab(*window, MainWindow::Network);
    // Item 4 is stored as system EQ 5.
    QCOMPARE(window->model().zone(1).systemEq, 5);
    QVERIFY(writtenText(*window).contains("[EO1P5]\r\n"));
}

void TestZoneAudioPage::copyToZonesIsOneStep_data()
{
    QTest::addColumn<QString>("answer"); // how the dialog is left: Enter, a click, Escape
    QTest::addColumn<bool>("withLevel"); // the volume and balance box ticked with Alt+V
    QTest::addColumn<QList<int>>("copiedTo");

    QTest::newRow("sound only, Enter") << "Enter" << false << QList<int>{3, 5};
    QTest::newRow("with level, Copy clicked") << "click" << true << QList<int>{3, 5};
    // Ticks the level box as well, so a copy made despite Escape would show in both sound and
    // level.
    QTest::newRow("Escape copies nothing") << "Escape" << true << QList<int>{};
}

// Zones ticked with the mouse and the keyboard get zone 1's sound, its level only when
// asked, as one step that Ctrl+Z takes back.
void TestZoneAudioPage::copyToZonesIsOneStep()
{
    QFETCH(QString, answer);
    QFETCH(bool, withLevel);
    QFETCH(QList<int>, copiedTo);

    // Gives zone 1 settings of its own, so that copied and untouched zones can be told apart. The
    // "&" in zone 3's name tests the check box text, where a single one would mark a mnemonic.
    auto window = loadedWindow(kez8With({"[EO1M1]", "[EO1B3L6]", "[TO1B4T-2]", "[VO1R-30]",
                                         "[BO1L10]", "[NO3\"Bar & Grill\"]"}));
    // A copy, not a reference: it has to keep the state before the dialog while the window's model
    // changes.
    const ConfigModel before = window->model();
    clickTab(*window, MainWindow::ZoneAudioControls);
    QPushButton *copy = window->zoneAudioPage()->copyButton();
    QCOMPARE(copy->text(), "Copy to Zones...");

    // Clicks the centre of the indicator, because a check box wider than its text does not react
    // to a click on the empty part.
    const auto tick = [](QCheckBox *box) {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    };
    QStringList shown;
    bool copyEnabledAtFirst = true;
    // Set up before the button is clicked, since the dialog is worked while it is open and its
    // results are compared after it has closed.
    whenModalShows<CopyZonesDialog>([&](CopyZonesDialog *dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Zone 1 is the source, so the boxes begin at zone 2, which puts zone 3's text at index 1
        // of the list.
        for (int zone = 2; zone <= 8; ++zone)
            shown << dialog->zoneBox(zone)->text();
        copyEnabledAtFirst = dialog->buttons()->button(QDialogButtonBox::Ok)->isEnabled();
        tick(dialog->zoneBox(3));
        // Tab from zone 4's box must lead to zone 5, which Space then ticks. With the mouse click
        // on 3 this gives the zones 3 and 5 of the data rows.
        dialog->zoneBox(4)->setFocus();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
        if (withLevel) { // a mnemonic clicks its button after a moment
            QTest::keyClick(dialog->windowHandle(), Qt::Key_V, Qt::AltModifier);
            QTRY_VERIFY(dialog->levelBox()->isChecked());
        }
        if (answer == "click")
            QTest::mouseClick(dialog->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        else
            QTest::keyClick(dialog->focusWidget(),
                            answer == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        if (dialog->isVisible())
            dialog->reject(); // a key that missed: the comparisons below tell
    });
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(shown.value(1), "3: Bar && Grill");
    QVERIFY(!copyEnabledAtFirst);

    // The source is read from the model after the copy, while the targets are also compared with
    // their state before it. Zones that were not ticked must be exactly as they were.
    const ZoneAudio &from = window->model().zone(1);
    for (int zone = 2; zone <= 8; ++zone) {
        const ZoneAudio &target = window->model().zone(zone);
        const ZoneAudio &was = before.zone(zone);
        const bool copied = copiedTo.contains(zone);
        QCOMPARE(target.bands, copied ? from.bands : was.bands);
        QCOMPARE(target.dspMode, copied ? from.dspMode : was.dspMode);
        QCOMPARE(target.bass, copied ? from.bass : was.bass);
        QCOMPARE(target.treble, copied ? from.treble : was.treble);
        // Volume and balance need both a ticked zone and the level box; the sound fields above
        // need only the ticked zone.
        QCOMPARE(target.volume, copied && withLevel ? from.volume : was.volume);
        QCOMPARE(target.balance, copied && withLevel ? from.balance : was.balance);
    }
    if (copiedTo.isEmpty()) {
        // Cancelling must not leave an empty step on the undo stack.
        QVERIFY(!window->document().undoStack()->canUndo());
        return;
    }
    QCOMPARE(caption(window->undoAction()), "Undo Copied Zone 1's sound to 2 zones");
    QCOMPARE(window->model().currentZone, 1); // the copy leaves the source shown
    // Goes to another page first, so that Undo has to bring the audio page back by itself.
    clickTab(*window, MainWindow::Network);
    reactivate(window.get());
    pressKeys(window.get(), QKeySequence::Undo);
    // A single Undo returns to the unmodified state although two zones were changed, which is what
    // makes the copy one step.
    QVERIFY(!window->isModified());
    QCOMPARE(window->model().zone(3).bands, before.zone(3).bands);

    // Undo and Redo show a zone whose sound they change, not the zone copied from.
    ZoneAudioPage *page = window->zoneAudioPage();
    // Zone 3 is the first target, so row 2 must be selected.
    const int changed = copiedTo.first();
    QCOMPARE(window->pages()->currentIndex(), int(MainWindow::ZoneAudioControls));
    QCOMPARE(selectedRowOf(page->zoneList()), changed - 1);
    QCOMPARE(page->volumeSlider()->value(), before.zone(changed).volume);
    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(window->model().zone(changed).bands, window->model().zone(1).bands);
    QCOMPARE(selectedRowOf(page->zoneList()), changed - 1);
    // The slider is inverted: zone 1's band 3 at 6 dB puts it at -6. This checks that Redo
    // refreshes the control as well as the model.
    QCOMPARE(page->bands()->slider(3)->value(), -window->model().zone(1).bands[2]);
}

QTEST_MAIN(TestZoneAudioPage)
#include "tst_zoneaudiopage.moc"
