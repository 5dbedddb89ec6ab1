// SPDX-License-Identifier: GPL-3.0-or-later
#include "useredits.h"

#include "common/filecontents.h"

#include "config/configwriter.h"
#include "config/wholefile.h"
#include "ui/bandsliders.h"
#include "ui/eqpresetpage.h"
#include "ui/favoritesmatrix.h"
#include "ui/favoritespage.h"
#include "ui/groupsmatrix.h"
#include "ui/groupspage.h"
#include "ui/namegrid.h"
#include "ui/namingpages.h"
#include "ui/networkpage.h"
#include "ui/presetnamefield.h"
#include "ui/quickeqfiles.h"
#include "ui/quickpresetgroup.h"
#include "ui/selectionlist.h"
#include "ui/zoneaudiopage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionSlider>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTemporaryDir>

// Drives a MainWindow through loading, editing, saving and undoing a configuration, with mouse and
// key events wherever the user's own action matters. The tests build their own window, make edits
// on the pages or through the document, and compare the model, the writer's text, the title and
// the undo step with what they expect. Much of it rests on one distinction: a user's edit reaches
// the model at once, while a value set on a control by code does not. Handlers for modal dialogs
// are armed before the command that opens them, because the command runs on through the dialog.
// Rows and indexes count from 0, zones and presets in the model from 1.
Q_DECLARE_METATYPE(kez::SettingEdit)

using namespace kez;
using namespace kez::test;

namespace {

// Numbers start at 1 and join the prefix as it stands, so numbered(" Zone ", 16) runs from " Zone
// 1" to " Zone 16". With last below 1 the list is empty.
QStringList numbered(const QString &prefix, int last)
{
    QStringList texts;
    for (int n = 1; n <= last; ++n)
        texts << prefix + QString::number(n);
    return texts;
}

QByteArray writtenText(MainWindow &window)
{
    return writeConfigurationText(window.model());
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for the slot of the same name without the suffix, which then runs once per row.
class TestEditingCycle : public QObject
{
    Q_OBJECT

private slots:
    void emptyStateOfTheEqPages();
    void templateCommand_data();
    void templateCommand();
    void resetReturnsToTheEmptyState();
    void pageChangeWritesNoControls_data();
    void pageChangeWritesNoControls();
    void codeBroughtPageDoesNotCommit();
    void noFavoriteNamesGivesEmptyEntries();
    void dhcpRuleAfterSecondLoad();
    void wholeCycle();
    void unsavedChangesAreNeverLostUnasked_data();
    void unsavedChangesAreNeverLostUnasked();
    void leavingOffersToSave_data();
    void leavingOffersToSave();
    void modifiedMarkFollowsEachEdit_data();
    void modifiedMarkFollowsEachEdit();
    void undoAndRedoEachEdit_data();
    void undoAndRedoEachEdit();
    void undoBringsBackTheZoneEdited();
    void nameEditorTakesCtrlZFirst();
    void editFromAnotherViewShowsAndStays_data();
    void editFromAnotherViewShowsAndStays();
};

// The state before anything is loaded: placeholder entries, neutral readings and disabled
// controls.
void TestEditingCycle::emptyStateOfTheEqPages()
{
    MainWindow window;
    window.show();
    ZoneAudioPage *zone = window.zoneAudioPage();
    // The placeholders have a leading space and number 16 zones, unlike the "Zone Name 1" entries
    // of a loaded template.
    QCOMPARE(itemsOf(zone->zoneList()), numbered(" Zone ", 16));
    QCOMPARE(zone->zoneList()->selectedRow(), 0);
    QCOMPARE(itemsOf(zone->systemEqList()), numbered("", 10));
    // An index of -1 means that nothing is chosen, although the list already has its ten numbered
    // entries.
    QCOMPARE(zone->systemEqList()->currentIndex(), -1);
    QCOMPARE(zone->modeList()->currentIndex(), -1);
    QCOMPARE(zone->bands()->valueText(1)->text(), "0");
    QCOMPARE(zone->bassText()->text(), "0");
    QCOMPARE(zone->trebleText()->text(), "0");
    QCOMPARE(zone->volumeText()->text(), "Volume: 0");
    QCOMPARE(zone->balanceText()->text(), "Balance (L: 0db / R: 0db)");
    QVERIFY(!zone->zoneList()->isEnabled());
    QVERIFY(!zone->bands()->slider(1)->isEnabled());

    EqPresetPage *presets = window.eqPresetPage();
    QCOMPARE(presets->presetList()->count(), 0);
    QCOMPARE(presets->nameField()->text(), "");
    QCOMPARE(presets->bands()->valueText(10)->text(), "0");
    QVERIFY(!presets->nameField()->isEnabled());
    QVERIFY(!presets->presetList()->isEnabled());
}

// The lines column counts the lines of text in the configuration pane, without the empty piece
// after the last line end.
void TestEditingCycle::templateCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("status");

    QTest::newRow("New KEZ-8") << "New KEZ-8" << 8 << 185 << " Loaded New KEZ-8 Template";
    QTest::newRow("New KEZ-16") << "New KEZ-16" << 16 << 233 << " Loaded New KEZ-16 Template";
}

// Checks that a template command replaces an edited configuration of the other size on the pages
// as well as in the model.
void TestEditingCycle::templateCommand()
{
    QFETCH(QString, command);
    QFETCH(int, count);
    QFETCH(int, lines);
    QFETCH(QString, status);

    // Whatever was open before is dropped: a configuration of the other size, edited.
    auto window = loadedWindow(templateLines(count == 8 ? UnitModel::Kez16 : UnitModel::Kez8));
    clickTab(*window, MainWindow::EqPresets);
    // The typed text leaves unsaved changes, and without them the command would have no reason to
    // ask its question.
    QTest::keyClicks(window->eqPresetPage()->nameField(), "Edited");
    QString question;
    // Armed before trigger(), since the question comes up while the command runs. Its text is read
    // once trigger() has returned.
    answerNextQuestion(QMessageBox::Discard, &question);
    window->action(command)->trigger();
    QCOMPARE(question, "Save the changes to a file before starting a new configuration?");

    QCOMPARE(window->pages()->currentIndex(), int(MainWindow::ConfigurationFilePage));
    QStringList shown = window->configPane()->toPlainText().split('\n');
    // split() returns at least one element, so last() has something to look at even if the pane is
    // empty.
    if (shown.last().isEmpty()) // the line end after the last line
        shown.removeLast();
    QCOMPARE(shown.size(), lines);
    QCOMPARE(shown.front(), "[SD0]");
    // For a count of 8 this is "[VO8R-12]", the volume line of the last zone, so a text cut short
    // fails here.
    QCOMPARE(shown.back(), QString("[VO%1R-12]").arg(count));
    QCOMPARE(window->statusText(), status);
    QCOMPARE(window->model().zoneCount, count);
    QCOMPARE(window->model().sourceCount, count);
    QCOMPARE(itemsOf(window->zoneAudioPage()->zoneList()), numbered("Zone Name ", count));
    QCOMPARE(itemsOf(window->favoritesPage()->favoritesList()), numbered("Favorite Name ", 10));
    QCOMPARE(itemsOf(window->eqPresetPage()->presetList()), numbered("Preset Name ", 10));
    QCOMPARE(itemsOf(window->zoneAudioPage()->systemEqList()), numbered("Preset Name ", 10));
    QCOMPARE(window->eqPresetPage()->nameField()->text(), "Preset Name 1");
    QCOMPARE(window->zoneAudioPage()->volumeText()->text(), "Volume: -12db");
    QCOMPARE(window->zoneAudioPage()->modeList()->currentIndex(), 0);
    QVERIFY(window->zoneAudioPage()->zoneList()->isEnabled());
    QVERIFY(window->eqPresetPage()->nameField()->isEnabled());

    // The template goes through the model unchanged.
    QCOMPARE(writeConfiguration(window->model()).count("[VO1R-12]"), 1);
    // Names are stored as bytes without the quotes that surround them in the text.
    QCOMPARE(window->model().preset(1).name, QByteArray("Preset Name 1"));
}

// After a reset the window must look as it did at the start, with 16 placeholder zones instead of
// the 8 loaded, and the current zone and preset back at 1.
void TestEditingCycle::resetReturnsToTheEmptyState()
{
    auto window = loadedWindow(kez8With());
    window->document().reset();
    QCOMPARE(itemsOf(window->zoneAudioPage()->zoneList()), numbered(" Zone ", 16));
    QCOMPARE(window->zoneAudioPage()->zoneList()->selectedRow(), 0);
    QCOMPARE(window->eqPresetPage()->presetList()->selectedRow(), 0);
    QCOMPARE(window->model().currentZone, 1);
    QCOMPARE(window->model().currentPreset, 1);
    QVERIFY(!window->zoneAudioPage()->zoneList()->isEnabled());
    QVERIFY(!window->eqPresetPage()->bands()->slider(1)->isEnabled());
    QVERIFY(window->configPane()->toPlainText().isEmpty());
}

// Builds a row for each ordered pair of different pages, so n pages give n * (n - 1) rows. The
// page count is taken from Network, which therefore has to stay the last of the tab pages. Row
// names count from 1: "1 to 2" goes from page 0 to page 1.
void TestEditingCycle::pageChangeWritesNoControls_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    const int pages = MainWindow::Network + 1;
    for (int from = 0; from < pages; ++from) {
        for (int to = 0; to < pages; ++to) {
            if (from != to)
                QTest::addRow("%d to %d", from + 1, to + 1) << from << to;
        }
    }
}

// The pages show the configuration and tell the user's edits; a page change writes nothing
// of what their controls hold into it, whichever page is left for whichever.
void TestEditingCycle::pageChangeWritesNoControls()
{
    QFETCH(int, from);
    QFETCH(int, to);
    auto window = loadedWindow(kez8With());
    window->showPage(MainWindow::Page(from));
    // Setting the controls from code leaves them different from the model with no user edit behind
    // it. A page change that copied its controls back would now show up as a changed value.
    window->zoneAudioPage()->volumeSlider()->setValue(-30);
    // Band sliders run opposite to the stored level, so a write from this slider would put 4 into
    // the model, not -4.
    window->eqPresetPage()->bands()->slider(1)->setValue(-4);
    window->favoritesPage()->matrix()->setCode({2, 3}, u'A');

    clickTab(*window, MainWindow::Page(to));
    // The volume stays at the loaded -12; a write on leaving the page would have made it -30.
    QCOMPARE(window->model().zone(1).volume, -12);
    QCOMPARE(window->model().preset(1).bands[0], 0);
    QCOMPARE(window->model().route(1, 2, 3), NoRoute);
    QVERIFY(!window->isModified());
    // Writing a value and restoring it later would pass the checks above but leave a step on the
    // undo stack.
    QVERIFY(!window->document().undoStack()->canUndo());
}

// The same rule when showPage() changes the page from code rather than a click on a tab.
void TestEditingCycle::codeBroughtPageDoesNotCommit()
{
    auto window = loadedWindow(kez8With());
    window->zoneAudioPage()->volumeSlider()->setValue(-30);
    window->showPage(MainWindow::Network);
    QCOMPARE(window->model().zone(1).volume, -12);
}

// With a single zone name as the whole text, the zone list shrinks to one entry, but the favorites
// list keeps ten rows with empty labels.
void TestEditingCycle::noFavoriteNamesGivesEmptyEntries()
{
    auto window = loadedWindow({"[NO1\"Hall\"]"});
    QCOMPARE(itemsOf(window->favoritesPage()->favoritesList()), QStringList(10, QString()));
    QCOMPARE(itemsOf(window->zoneAudioPage()->zoneList()), QStringList{"Hall"});
}

// Loads the same text twice more over an open configuration. The address field must stay disabled
// after each load, so the rule cannot depend on the field's state from the load before.
void TestEditingCycle::dhcpRuleAfterSecondLoad()
{
    auto window = loadedWindow(kez8With());
    for (int load = 0; load < 2; ++load) {
        window->document().loadText(joinKezLines(kez8With()));
        QVERIFY(!window->networkPage()->ipField()->isEnabled());
    }
}

// From start to the writer's text: every page edits the model.
void TestEditingCycle::wholeCycle()
{
    // Declared before the window so that it is destroyed after it: the quick EQ folder still
    // exists while the window is torn down. Pointing the window here also keeps the test out of
    // the user's own files.
    QTemporaryDir folder;
    MainWindow window;
    window.quickEqFiles()->setFolder(folder.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.action("New KEZ-16")->trigger();

    // A zone: ZQ Mode, a band, the volume.
    clickTab(window, MainWindow::ZoneAudioControls);
    ZoneAudioPage *zone = window.zoneAudioPage();
    // Row 2 is zone 3, which is why the lines expected below read [EO3M1], [EO3B2L1] and
    // [VO3R-11]: mode item 1, band 2 up from 0 to 1, volume up from -12 to -11.
    clickRow(zone->zoneList(), 2);
    pickItem(zone->modeList(), 1);
    QTest::keyClick(zone->bands()->slider(2), Qt::Key_Up);
    QTest::keyClick(zone->volumeSlider(), Qt::Key_Right);

    // A preset: renamed, its top band at the bottom.
    clickTab(window, MainWindow::EqPresets);
    EqPresetPage *preset = window.eqPresetPage();
    clickRow(preset->presetList(), 1);
    preset->nameField()->selectAll();
    QTest::keyClicks(preset->nameField(), "Rock");
    // End takes the slider to its maximum, which is the lowest level: [EP2B10L-10].
    QTest::keyClick(preset->bands()->slider(10), Qt::Key_End);

    // A favorite route and a group member.
    clickTab(window, MainWindow::Favorites);
    // The cell is given as input, then output: {5, 3} becomes [F1AO3I5].
    doubleClickCell(window.favoritesPage()->matrix(), {5, 3});
    clickTab(window, MainWindow::Groups);
    // Here the first number is the group and the second the zone: {4, 2} becomes [G4AO2].
    doubleClickCell(window.groupsPage()->matrix(), {4, 2});

    // A zone name.
    clickTab(window, MainWindow::SourceZoneNaming);
    NameGrid *zones = window.sourceZoneNamingPage()->zoneGrid();
    // Row 0 is zone 1, and column 1 is the one that holds the names.
    zones->setCurrentIndex(zones->model()->index(0, 1));
    QTest::keyClick(zones, Qt::Key_F2);
    // The line edit exists only while a cell is being edited, so it has to be looked up after F2.
    auto *editor = zones->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Lobby");
    QTest::keyClick(editor, Qt::Key_Return);

    clickTab(window, MainWindow::Network);
    const QByteArray text = writtenText(window);
    // The line itself is passed as the failure message, so a failing run names the edit that did
    // not reach the text.
    for (const char *line : {"[EO3M1]", "[EO3B2L1]", "[VO3R-11]", "[NEP2\"Rock\"]", "[EP2B10L-10]",
                             "[F1AO3I5]", "[G4AO2]", "[NO1\"Lobby\"]"})
        QVERIFY2(text.contains(QByteArray(line) + "\r\n"), line);
    // The new names must also have reached the lists and labels of other pages, which were filled
    // before the renaming.
    QCOMPARE(itemsOf(zone->zoneList()).value(0), "Lobby");
    QCOMPARE(itemsOf(zone->systemEqList()).value(1), "Rock");
    QCOMPARE(window.groupsPage()->matrix()->rowLabel(1), "Lobby");
}

// The before column holds the words that end the question, such as "Save the changes to a file
// before importing?".
void TestEditingCycle::unsavedChangesAreNeverLostUnasked_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");
    QTest::newRow("Exit") << "Exit" << "closing";
    QTest::newRow("New KEZ-8") << "New KEZ-8" << "starting a new configuration";
    QTest::newRow("New KEZ-16") << "New KEZ-16" << "starting a new configuration";
    QTest::newRow("Import") << "Import" << "importing";
}

// Each command that would drop the open configuration asks first while it holds unsaved
// edits; Cancel keeps everything, and the title tells the edits apart.
void TestEditingCycle::unsavedChangesAreNeverLostUnasked()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.action("New KEZ-8")->trigger(); // nothing to lose yet: no question
    QCOMPARE(window.windowTitle(), "KEZ Configuration - New KEZ-8");

    clickTab(window, MainWindow::ZoneAudioControls);
    // One step to the left takes zone 1 from -12 to -13.
    QTest::keyClick(window.zoneAudioPage()->volumeSlider(), Qt::Key_Left); // held by the page
    QString question;
    answerNextQuestion(QMessageBox::Cancel, &question);
    window.action(command)->trigger();

    // Save writes a file, not the template: the question says so.
    QCOMPARE(question, "Save the changes to a file before " + before + "?");
    QVERIFY(window.isVisible());
    QCOMPARE(window.model().zone(1).volume, -13);
    QCOMPARE(window.windowTitle(), "KEZ Configuration - New KEZ-8*");
    QCOMPARE(window.statusText(), QString()); // the edit made "Loaded ..." old news

    // Undoing the edit by hand leaves nothing to ask about.
    QTest::keyClick(window.zoneAudioPage()->volumeSlider(), Qt::Key_Right);
    // The modified state depends on the content, not on whether an edit ever took place: two key
    // presses that cancel out leave the window unmodified.
    QVERIFY(!window.isModified());
}

// Each row gives a starting point, the key that answers the question and the expected outcome. An
// empty holdsEdit means that neither file may contain the edit.
void TestEditingCycle::leavingOffersToSave_data()
{
    QTest::addColumn<bool>("fromFile"); // else from the New KEZ-8 template
    QTest::addColumn<bool>("folderGone");
    QTest::addColumn<QKeySequence>("answer");
    QTest::addColumn<QString>("exportTo"); // the file dialog's answer; "" cancels it
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("holdsEdit"); // the file that holds the edit afterwards

    const QKeySequence enter(Qt::Key_Return);
    const QKeySequence save(Qt::ALT | Qt::Key_S);
    const QKeySequence dontSave(Qt::ALT | Qt::Key_N);
    const QKeySequence escape(Qt::Key_Escape);
    QTest::newRow("file, Enter saves") << true << false << enter << "" << true << "site.kez";
    QTest::newRow("file, Alt+S saves") << true << false << save << "" << true << "site.kez";
    QTest::newRow("file, Alt+N drops the edit") << true << false << dontSave << "" << true << "";
    QTest::newRow("file, Escape keeps it all") << true << false << escape << "" << false << "";
    QTest::newRow("file, a failed save keeps the window")
        << true << true << save << "" << false << "";
    // Without a file, Enter is Cancel: it neither drops the edit nor opens a dialog.
    QTest::newRow("template, Enter keeps it all") << false << false << enter << "" << false << "";
    QTest::newRow("template, Alt+S exports to a file")
        << false << false << save << "new.kez" << true << "new.kez";
    QTest::newRow("template, export cancelled") << false << false << save << "" << false << "";
}

// Exit with unsaved edits asks to save them; the question is answered with keys.
void TestEditingCycle::leavingOffersToSave()
{
    QFETCH(bool, fromFile);
    QFETCH(bool, folderGone);
    QFETCH(QKeySequence, answer);
    QFETCH(QString, exportTo);
    QFETCH(bool, closed);
    QFETCH(QString, holdsEdit);

    QTemporaryDir folder;
    const QString site = folder.filePath("site.kez");
    QString error;
    QVERIFY(writeKezFile(site, templateLines(UnitModel::Kez8), error));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (fromFile)
        window.linkController()->importFile(site);
    else
        window.action("New KEZ-8")->trigger();
    clickTab(window, MainWindow::ZoneAudioControls);
    QTest::keyClick(window.zoneAudioPage()->volumeSlider(), Qt::Key_Left); // zone 1 to -13 dB
    // With the folder deleted the imported file can no longer be written, which forces the save to
    // fail.
    if (folderGone)
        QVERIFY(folder.remove());

    QString question;
    QString failure;
    // The handler is set up before Ctrl+Q and captures by reference, so question and failure must
    // outlive it; they are read after the dialogs are done.
    whenModalShows<QMessageBox>([&](QMessageBox *box) {
        question = box->text();
        // Keys reach a dialog reliably once it is active. A failure here returns from the lambda
        // alone, not from the test function.
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTest::keySequence(box->windowHandle(), answer);
        QTRY_VERIFY(!box->isVisible()); // a mnemonic clicks its button after a moment
        // A second dialog can follow the first, so its answer is armed from inside the handler,
        // after the first box has closed. A failed save brings up a message box; Alt+S without a
        // file brings up a file dialog, which an empty name cancels.
        if (folderGone)
            answerNextQuestion(QMessageBox::Ok, &failure);
        else if (!fromFile && answer == QKeySequence(Qt::ALT | Qt::Key_S))
            answerFileDialog(exportTo.isEmpty() ? QString() : folder.filePath(exportTo));
    });
    pressKeys(&window, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Waits for the question rather than testing once, as the dialog may come up only after the
    // key press has been processed.
    QTRY_VERIFY(!question.isEmpty());

    QCOMPARE(question, QString("Save the changes to %1 before closing?")
                           .arg(fromFile ? "site.kez" : "a file"));
    QCOMPARE(!window.isVisible(), closed);
    if (folderGone)
        QVERIFY2(failure.startsWith("Cannot save " + site), qPrintable(failure));
    // Both names are checked in each row, so an edit saved to the wrong file fails too. For
    // "template, Alt+S exports to a file", new.kez must hold the -13 line and site.kez must not.
    for (const QString name : {"site.kez", "new.kez"}) {
        const QByteArray text = contentsOf(folder.filePath(name));
        QCOMPARE(text.contains("[VO1R-13]"), name == holdsEdit);
    }
    if (!closed) { // nothing lost: the edit is still there, still unsaved
        QCOMPARE(window.model().zone(1).volume, -13);
        QVERIFY(window.isModified());
    }
}

// The strings select the edit that makeEdit() performs; the row names merely describe it.
void TestEditingCycle::modifiedMarkFollowsEachEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("band slider dragged") << "band";
    QTest::newRow("volume by key") << "volume";
    QTest::newRow("DSP mode by key") << "mode";
    QTest::newRow("DSP mode from its drop-down") << "mode-popup";
    QTest::newRow("system EQ preset from its drop-down") << "system-eq-popup";
    QTest::newRow("quick EQ preset from its drop-down") << "quick-popup";
    QTest::newRow("zone name typed") << "name";
    QTest::newRow("DHCP clicked") << "dhcp";
    QTest::newRow("address typed, left with Tab") << "address-tab";
    QTest::newRow("route from the context menu") << "route-menu";
}

namespace {

/// A window on editableKez8(), saved as site.kez.
std::unique_ptr<MainWindow> savedWindow()
{
    auto window = loadedWindow(editableKez8());
    // From here on, this content counts as saved: the title takes the name without "*", and edits
    // are measured against it.
    window->document().markSaved("site.kez");
    return window;
}


} // namespace

// The title's "*" appears as the edit is made, with no page change after it.
void TestEditingCycle::modifiedMarkFollowsEachEdit()
{
    QFETCH(QString, edit);
    auto window = savedWindow();
    QCOMPARE(window->windowTitle(), "KEZ Configuration - site.kez");
    // For "name" no Return follows, so the mark has to appear while the name editor is still open.
    makeEdit(window.get(), edit);
    QCOMPARE(window->windowTitle(), "KEZ Configuration - site.kez*");
}

// The step column is the text that follows "Undo " and "Redo " in the menu. A quick EQ preset
// appears as "Zone 1 settings", one step for the whole choice, not one per value.
void TestEditingCycle::undoAndRedoEachEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("step");
    QTest::newRow("band slider dragged") << "band" << "Zone 1 band 3";
    QTest::newRow("volume by key") << "volume" << "Zone 1 volume";
    QTest::newRow("DSP mode by key") << "mode" << "Zone 1 DSP mode";
    QTest::newRow("DSP mode from its drop-down") << "mode-popup" << "Zone 1 DSP mode";
    QTest::newRow("system EQ preset from its drop-down")
        << "system-eq-popup" << "Zone 2 system EQ";
    QTest::newRow("quick EQ preset from its drop-down") << "quick-popup" << "Zone 1 settings";
    QTest::newRow("address typed, left with Tab") << "address-tab" << "IP address";
    QTest::newRow("route from the context menu") << "route-menu" << "Favorite 1 routing";
    QTest::newRow("zone name typed") << "name" << "Zone 1 name";
    QTest::newRow("DHCP clicked") << "dhcp" << "DHCP settings";
    QTest::newRow("group member added") << "group" << "Group 2";
    QTest::newRow("favorite routed") << "favorite" << "Favorite 1 routing";
}

// Each kind of edit is one step: Ctrl+Z takes it back to what was saved (the "*" goes and
// closing asks nothing), Ctrl+Shift+Z makes it again.
void TestEditingCycle::undoAndRedoEachEdit()
{
    QFETCH(QString, edit);
    QFETCH(QString, step);
    auto window = savedWindow();
    // Comparing the complete written configuration also catches an undo that restores the edited
    // value but disturbs another one.
    const QByteArrayList saved = writeConfiguration(window->model());
    makeEdit(window.get(), edit);
    // While the editor is open it would take Ctrl+Z for itself, so it is closed first to let the
    // key reach the document's history.
    if (edit == "name")
        pressKeys(window.get(), QKeySequence(Qt::Key_Return)); // the name is committed
    const QByteArrayList edited = writeConfiguration(window->model());
    // Guards the comparisons that follow: if the edit had changed nothing, undo would seem to
    // work.
    QVERIFY(edited != saved);
    QCOMPARE(caption(window->undoAction()), "Undo " + step);

    pressKeys(window.get(), QKeySequence::Undo);
    QCOMPARE(writeConfiguration(window->model()), saved);
    QCOMPARE(window->windowTitle(), "KEZ Configuration - site.kez");
    QVERIFY(!window->isModified()); // what the pages show was put back too
    // One undo has emptied the history, which shows that the edit was recorded as a single step.
    QVERIFY(!window->undoAction()->isEnabled());
    QCOMPARE(caption(window->redoAction()), "Redo " + step);

    // Spelled out instead of using QKeySequence::Redo, whose keys differ between platforms.
    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(writeConfiguration(window->model()), edited);
    QVERIFY(window->isModified());
    QCOMPARE(window->windowTitle(), "KEZ Configuration - site.kez*");
}

// Undo shows the value again where it was edited: made from another page, it brings back
// the zone page and the zone.
void TestEditingCycle::undoBringsBackTheZoneEdited()
{
    auto window = savedWindow();
    ZoneAudioPage *zone = window->zoneAudioPage();
    clickTab(*window, MainWindow::ZoneAudioControls);
    // Row 2 is zone 3. The edit is made here, then another zone is selected and another page
    // opened, so undo has to bring back both.
    clickRow(zone->zoneList(), 2);
    QTest::keyClick(zone->volumeSlider(), Qt::Key_Left);
    clickRow(zone->zoneList(), 5);
    clickTab(*window, MainWindow::Network);
    // Selecting a zone and changing the page are not steps of their own, so the volume edit is
    // still the next one to undo.
    QCOMPARE(caption(window->undoAction()), "Undo Zone 3 volume");

    pressKeys(window.get(), QKeySequence::Undo);
    QCOMPARE(window->pages()->currentIndex(), int(MainWindow::ZoneAudioControls));
    QCOMPARE(zone->zoneList()->currentRow(), 2);
    QCOMPARE(zone->volumeText()->text(), "Volume: -12db");
    QCOMPARE(window->model().zone(3).volume, -12);
    QVERIFY(!window->isModified());
}

// Ctrl+Z in an open name editor takes back typing; once the editor is closed, the name is
// one step of the history, taken back whole.
void TestEditingCycle::nameEditorTakesCtrlZFirst()
{
    auto window = savedWindow();
    clickTab(*window, MainWindow::SourceZoneNaming);
    NameGrid *zones = window->sourceZoneNamingPage()->zoneGrid();
    zones->setFocus();
    // The key that opens the editor also becomes its first character and replaces the old name.
    QTest::keyClick(zones, 'P'); // opens the editor
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, "at");
    QTest::keyClick(editor, Qt::Key_Backspace);
    // "Pat" less one character. The model follows the typing before the name is confirmed.
    QCOMPARE(window->model().zoneNames[0], "Pa");
    QCOMPARE(window->windowTitle(), "KEZ Configuration - site.kez*");

    // The open editor takes this one and restores the deleted "t"; the model follows it back to
    // "Pat".
    pressKeys(window.get(), QKeySequence::Undo);
    QCOMPARE(editor->text(), "Pat");
    QCOMPARE(window->model().zoneNames[0], "Pat");
    pressKeys(window.get(), QKeySequence(Qt::Key_Return));
    QCOMPARE(caption(window->undoAction()), "Undo Zone 1 name");
    // The keystrokes, the deletion and the undo inside the editor have been folded into one step.
    QCOMPARE(window->document().undoStack()->count(), 1);

    // The same key now reaches the document, because the editor is closed, and takes back the
    // entire name.
    pressKeys(window.get(), QKeySequence::Undo);
    QCOMPARE(window->model().zoneNames[0], "Zone Name 1");
    QCOMPARE(zones->model()->index(0, 1).data().toString(), "Zone Name 1");
    QVERIFY(!window->isModified());
}

void TestEditingCycle::editFromAnotherViewShowsAndStays_data()
{
    // Qt Test stores column values as QVariant, so SettingEdit needs its metatype declaration to
    // be used here.
    QTest::addColumn<SettingEdit>("edit"); // made through the document, as a second view does
    QTest::addColumn<int>("page");         // the page on top while it is made
    QTest::addColumn<QString>("shownBy");  // the control that must show it

    // Zone 3 is the one the test selects before making the edit, so its volume is on show when it
    // changes.
    QTest::newRow("zone 3 volume") << SettingEdit{SettingEdit::Setting::ZoneVolume, 3, 0, -30}
                                   << int(MainWindow::ZoneAudioControls) << "volume";
    QTest::newRow("preset 1 name")
        << SettingEdit{SettingEdit::Setting::PresetName, 1, 0, QByteArray("Patio")}
        << int(MainWindow::EqPresets) << "preset name";
    QTest::newRow("IP address")
        << SettingEdit{SettingEdit::Setting::IpAddress, 0, 0, QByteArray("10.0.0.9")}
        << int(MainWindow::Network) << "IP address";
}

// An edit made through the document while a page shows its setting shows at once, and
// stays through a change of zone or preset and of page: no page writes what it showed
// before over it. One undo takes it back.
void TestEditingCycle::editFromAnotherViewShowsAndStays()
{
    QFETCH(SettingEdit, edit);
    QFETCH(int, page);
    QFETCH(QString, shownBy);
    auto window = loadedWindow(editableKez8());
    ZoneAudioPage *zones = window->zoneAudioPage();
    clickTab(*window, MainWindow::ZoneAudioControls);
    clickRow(zones->zoneList(), 2); // zone 3
    clickTab(*window, MainWindow::Page(page));
    // Reads the control afresh on each call, so the same lambda serves before the edit, after it
    // and after the undo. A name it does not know falls through to the address field.
    const auto shown = [&]() -> QString {
        if (shownBy == "volume")
            return QString::number(zones->volumeSlider()->value());
        if (shownBy == "preset name")
            return window->eqPresetPage()->nameField()->text();
        return window->networkPage()->ipField()->text();
    };
    const QString before = shown();
    // A copy, not a reference: it has to keep the old values while the window's model changes.
    const ConfigModel unchanged = window->model();

    window->document().edit(edit);
    const QString after = shown();
    // Without this check, a page that ignored the edit would still pass the comparison after the
    // tour.
    QVERIFY(after != before);
    // The tour moves off the zone, the preset and the page, then returns to zone 3 and preset 1. A
    // page that wrote back a stale value on leaving would change the reading or add an undo step.
    clickTab(*window, MainWindow::ZoneAudioControls);
    clickRow(zones->zoneList(), 4);
    clickTab(*window, MainWindow::EqPresets);
    clickRow(window->eqPresetPage()->presetList(), 3);
    clickTab(*window, MainWindow::Groups);
    clickTab(*window, MainWindow::ZoneAudioControls);
    clickRow(zones->zoneList(), 2);
    clickTab(*window, MainWindow::EqPresets);
    clickRow(window->eqPresetPage()->presetList(), 0);
    clickTab(*window, MainWindow::Page(page));
    QCOMPARE(shown(), after);
    QCOMPARE(window->document().undoStack()->count(), 1);

    // Ctrl+Z is delivered as a key press, so the window is made active again before it is sent.
    reactivate(window.get());
    pressKeys(window.get(), QKeySequence::Undo);
    QCOMPARE(shown(), before);
    QCOMPARE(writeConfigurationText(window->model()), writeConfigurationText(unchanged));
}

// Creates the QApplication that widgets need and runs the slots. The .moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestEditingCycle)
#include "tst_editingcycle.moc"
