// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/configurations.h"
#include "common/quicktimings.h"
#include "telnetwindow.h"
#include "useredits.h"

#include "config/configwriter.h"
#include "config/loudnessramp.h"
#include "document/linkcontroller.h"
#include "simulatedunit.h"
#include "ui/bandsliders.h"
#include "ui/copyzonesdialog.h"
#include "ui/differencesdialog.h"
#include "ui/fiteqdialog.h"
#include "ui/inputquerydialog.h"
#include "ui/networkpage.h"
#include "ui/zoneaudiopage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>

using namespace kez;
using namespace kez::test;

namespace {

/// Ctrl+L, and the wait until the unit holds what the window does.
bool goLive(MainWindow &window)
{
    pressKeys(&window, QKeySequence(Qt::CTRL | Qt::Key_L));
    if (QTest::qWaitFor([&] { return window.statusText().endsWith("up to date"); }, 10000))
        return true;
    qWarning("status: %s", qPrintable(window.statusText()));
    return false;
}

/// The KEZ-8 template with zone 1 in a DSP mode whose EQ can be set.
ConfigModel equalizedKez8()
{
    return modelOf(templateLines(UnitModel::Kez8) << "[EO1M1]");
}

/// The lines beginning with `start` ("[VO1R", "[EO1B3") that the unit received since `from`.
QByteArrayList linesReceived(const sim::SimulatedUnit &unit, qsizetype from, QByteArrayView start)
{
    QByteArrayList lines;
    for (const QByteArray &line : unit.commandsReceived().mid(from)) {
        if (line.startsWith(start))
            lines << line;
    }
    return lines;
}

} // namespace

class TestLiveTuning : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }
    void dragReachesTheUnitAndUndoTakesItBack();
    void eachEditReachesTheUnitUnprompted_data();
    void eachEditReachesTheUnitUnprompted();
    void raisesGoUpInSteps_data();
    void raisesGoUpInSteps();
    void switchingBoostsInHoldsTheZoneDown();
    void networkSettingsStayInTheWindow();
    void modifiedMarkFollowsTheUnit();
    void fittedBandsGoUpInSteps();
    void copiedLevelAndImportedNamesReachTheUnit();
    void goingLiveAsksWhichSideWins_data();
    void goingLiveAsksWhichSideWins();
    void sendMineIsNotOfferedForAZoneTheUnitDidNotReport();
    void liveQuestionListsTheNetworkApart();
    void unitGoneMidDragKeepsTheEdit();
};

// The unit follows a band slider while it is dragged, with fewer lines than the slider
// passes steps and its final value last; Ctrl+Z sends the old value.
void TestLiveTuning::dragReachesTheUnitAndUndoTakesItBack()
{
    sim::UnitFaults faults;
    faults.delayMs = 20;
    sim::SimulatedUnit unit(equalizedKez8(), faults);
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    QVERIFY(goLive(*window)); // nothing was loaded: the unit's configuration is taken
    QVERIFY(window->action("Live Tuning")->isChecked());
    QCOMPARE(window->model().zone(1).bands[2], 0);
    const qsizetype before = unit.commandsReceived().size();

    clickTab(*window, MainWindow::ZoneAudioControls);
    QSlider *band = window->zoneAudioPage()->bands()->slider(3);
    const QPoint handle = sliderHandle(band);
    QElapsedTimer dragTime;
    dragTime.start();
    QTest::mousePress(band, Qt::LeftButton, {}, handle);
    for (int y = 1; y <= 40; ++y) {
        QTest::mouseMove(band, handle + QPoint(0, y));
        QTest::qWait(10);
    }
    QTest::mouseRelease(band, Qt::LeftButton, {}, handle + QPoint(0, 40));
    const qint64 dragMs = dragTime.elapsed();
    QVERIFY2(band->value() > 3, qPrintable(QString::number(band->value())));
    QVERIFY(upToDate(*window));
    const int dragged = window->model().zone(1).bands[2];
    QVERIFY(dragged != 0);
    const QByteArrayList sent = linesReceived(unit, before, "[EO1B3");
    QVERIFY(unit.settings().holds("[EO1B3L" + QByteArray::number(dragged) + "]"));
    QCOMPARE(sent.last(), "[EO1B3L" + QByteArray::number(dragged) + "]");
    // At most one value every 100 ms while dragging, and the final one: on a busy machine a
    // slow drag may send every step, never more than that.
    QVERIFY2(sent.size() <= std::min<qint64>(band->value(), dragMs / 100 + 2),
             (sent.join(' ') + " in " + QByteArray::number(dragMs) + " ms").constData());

    // The status says what Ctrl+Z did, then what live tuning does about it.
    const QString step = window->undoAction()->text().remove("&Undo ");
    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(band->value(), 0);
    QVERIFY(upToDate(*window));
    QVERIFY(unit.settings().holds("[EO1B3L0]"));
    QVERIFY2(window->statusText().startsWith(" Undone: " + step + "; live: "),
             qPrintable(window->statusText()));

    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QVERIFY(upToDate(*window));
    QVERIFY(unit.settings().holds("[EO1B3L" + QByteArray::number(dragged) + "]"));
    QVERIFY2(window->statusText().startsWith(" Redone: " + step + "; live: "),
             qPrintable(window->statusText()));
}

void TestLiveTuning::eachEditReachesTheUnitUnprompted_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("volume by key") << "volume";
    QTest::newRow("DSP mode from its drop-down") << "mode-popup";
    QTest::newRow("system EQ preset from its drop-down") << "system-eq-popup";
    QTest::newRow("quick EQ preset from its drop-down") << "quick-popup";
    QTest::newRow("route from the context menu") << "route-menu";
}

// An edit made in a popup of its own (a drop-down list, a context menu) or left with Tab
// reaches the unit with no later key or click.
void TestLiveTuning::eachEditReachesTheUnitUnprompted()
{
    QFETCH(QString, edit);
    sim::SimulatedUnit unit(modelOf(editableKez8()));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    QVERIFY(goLive(*window));
    const QByteArray before = writeConfigurationText(window->model());

    makeEdit(window.get(), edit);
    const QByteArray edited = writeConfigurationText(window->model());
    QVERIFY(edited != before);
    QVERIFY(window->windowTitle().endsWith(u'*'));
    QVERIFY(window->undoAction()->isEnabled());
    // Input waits here; only the link's own events run.
    QVERIFY(QTest::qWaitFor([&] { return writeConfigurationText(unit.configuration()) == edited; },
                            5000));
    QVERIFY(upToDate(*window));
}

void TestLiveTuning::raisesGoUpInSteps_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("unitVolume"); // zone 1's volume on the unit at first
    QTest::newRow("End on the volume slider") << "end" << -50;
    QTest::newRow("a middle-click on the groove") << "middle" << -50;
    QTest::newRow("Ctrl+Z of a cut to -80 dB") << "undo" << -12;
    QTest::newRow("Send Mine with a 50 dB raise") << "send-mine" << -50;
}

// However the volume jumps up, no line the unit receives raises it by more than 3 dB over
// what it held, and the unit ends on the window's value; a cut is one line.
void TestLiveTuning::raisesGoUpInSteps()
{
    QFETCH(QString, action);
    QFETCH(int, unitVolume);
    ConfigModel held = equalizedKez8();
    held.zone(1).volume = qint8(unitVolume);
    sim::SimulatedUnit unit(held);
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    QSlider *volume = window->zoneAudioPage()->volumeSlider();
    if (action == "send-mine") {
        window->action("New KEZ-8")->trigger();
        clickTab(*window, MainWindow::ZoneAudioControls);
        QTest::keyClick(volume, Qt::Key_End);
        whenModalShows<DifferencesDialog>([](DifferencesDialog *dialog) {
            for (QAbstractButton *choice : dialog->buttons()->buttons()) {
                if (choice->text().remove(u'&') == "Send Mine")
                    QTest::mouseClick(choice, Qt::LeftButton);
            }
        });
    }
    const qsizetype before = unit.commandsReceived().size();
    QVERIFY(goLive(*window));
    clickTab(*window, MainWindow::ZoneAudioControls);
    if (action == "end") {
        QTest::keyClick(volume, Qt::Key_End);
    } else if (action == "middle") {
        QTest::mouseClick(volume, Qt::MiddleButton, {}, QPoint(volume->width() - 3, 15));
    } else if (action == "undo") {
        QTest::keyClick(volume, Qt::Key_Home);
        QVERIFY(upToDate(*window));
        QCOMPARE(linesReceived(unit, before, "[VO1R"), QByteArrayList{"[VO1R-80]"});
        pressKeys(window.get(), QKeySequence::Undo);
    }
    const int wanted = window->model().zone(1).volume;
    int last = action == "undo" ? -80 : unitVolume;
    QVERIFY2(wanted - last > 6, QByteArray::number(wanted).constData());
    QVERIFY(QTest::qWaitFor([&] { return unit.configuration().zone(1).volume == wanted; }, 10000));

    const QByteArrayList sent = linesReceived(unit, before, "[VO1R");
    for (const QByteArray &line : sent) {
        const int value = line.mid(5, line.size() - 6).toInt();
        QVERIFY2(value - last <= 3, sent.join(' ').constData());
        last = value;
    }
    QCOMPARE(last, wanted);
    QVERIFY(upToDate(*window));
}

// Picking ZQ Mode for a zone whose stored bands are boosted switches +10 dB in: the unit
// first gets the zone's volume cut by that much, then the mode, then the volume back in
// 3 dB steps, ending where it was.
void TestLiveTuning::switchingBoostsInHoldsTheZoneDown()
{
    sim::SimulatedUnit unit(modelOf(templateLines(UnitModel::Kez8)
                                    << "[VO1R-30]" << "[EO1B1L10]" << "[EO1B2L7]"));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    QVERIFY(goLive(*window));
    const qsizetype before = unit.commandsReceived().size();

    clickTab(*window, MainWindow::ZoneAudioControls);
    pickFromPopup(window->zoneAudioPage()->modeList(), int(DspMode::ZqMode));
    QVERIFY(QTest::qWaitFor(
        [&] {
            const ZoneAudio zone = unit.configuration().zone(1);
            return zone.dspMode == int(DspMode::ZqMode) && zone.volume == -30;
        },
        10000));
    QVERIFY(upToDate(*window));

    const QByteArrayList sent = unit.commandsReceived().mid(before);
    const qsizetype mode = sent.indexOf("[EO1M1]");
    QVERIFY2(mode > 0, sent.join(' ').constData());
    const QByteArrayList volumes = linesReceived(unit, before, "[VO1R");
    QVERIFY2(volumes.size() > 2, sent.join(' ').constData());
    QCOMPARE(sent.indexOf(volumes.front()), 0); // the cut goes first
    // The mode goes at the cut: a second cut would take the zone down by the rise again.
    QVERIFY2(sent.indexOf(volumes.at(1)) > mode, sent.join(' ').constData());
    int last = volumes.front().mid(5).chopped(1).toInt();
    QVERIFY2(last <= -30 - 10, volumes.front().constData());
    for (const QByteArray &line : volumes.sliced(1)) {
        const int value = line.mid(5).chopped(1).toInt();
        QVERIFY2(value - last <= LoudnessRamp::StepDb, sent.join(' ').constData());
        last = value;
    }
    QCOMPARE(last, -30);
}

// DHCP and the addresses stay in the window while live: a changed address could cut the
// link being tuned over. The status and the Network page say so.
void TestLiveTuning::networkSettingsStayInTheWindow()
{
    sim::SimulatedUnit unit(equalizedKez8());
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    QVERIFY(goLive(*window));
    const qsizetype before = unit.commandsReceived().size();

    makeEdit(window.get(), "dhcp");
    QVERIFY(QTest::qWaitFor(
        [&] { return window->statusText().endsWith("up to date; network changes not sent"); },
        5000));
    QVERIFY(!window->networkPage()->liveNote()->isHidden());
    QCOMPARE(window->networkPage()->liveNote()->text(),
             "Live tuning does not send network settings; Export sends them");
    makeEdit(window.get(), "volume"); // other settings still go
    QVERIFY(QTest::qWaitFor([&] { return unit.configuration().zone(1).volume == -13; }, 5000));
    QCOMPARE(unit.commandsReceived().mid(before), QByteArrayList{"[VO1R-13]"});
    QVERIFY(unit.configuration().network.dhcpEnabled);

    QVERIFY(QTest::qWaitFor(
        [&] { return window->statusText().endsWith("up to date; network changes not sent"); },
        5000));
    window->action("Live Tuning")->trigger();
    QVERIFY(window->networkPage()->liveNote()->isHidden());
}

// A configuration imported from the unit is saved where the unit holds it: once live and up
// to date, the title has no "*" and Exit asks nothing.
void TestLiveTuning::modifiedMarkFollowsTheUnit()
{
    sim::SimulatedUnit unit(equalizedKez8());
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    QSignalSpy finished(window->linkController(), &LinkController::commandFinished);
    window->action("Import")->trigger();
    QVERIFY(finished.wait(10000));
    const QString title = QStringLiteral("KEZ Configuration - 127.0.0.1:%1").arg(unit.port());
    QCOMPARE(window->windowTitle(), title);
    makeEdit(window.get(), "volume");
    QCOMPARE(window->windowTitle(), title + u'*');

    whenModalShows<DifferencesDialog>([](DifferencesDialog *dialog) {
        for (QAbstractButton *choice : dialog->buttons()->buttons()) {
            if (choice->text().remove(u'&') == "Send Mine")
                QTest::mouseClick(choice, Qt::LeftButton);
        }
    });
    QVERIFY(goLive(*window));
    QCOMPARE(window->windowTitle(), title);
    makeEdit(window.get(), "volume");
    QVERIFY(upToDate(*window));
    QCOMPARE(window->windowTitle(), title);
    QVERIFY(!window->isModified());
}

// A fit applied while live reaches the unit through the level guard: bands it raises by
// 10 and 8 dB (the room's dips are filled: the dip limit is raised to 20 dB) go up 3 dB at
// a time, and the status tells of the raise to its last step.
void TestLiveTuning::fittedBandsGoUpInSteps()
{
    sim::SimulatedUnit unit(equalizedKez8());
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    QVERIFY(goLive(*window));
    const qsizetype before = unit.commandsReceived().size();
    QTemporaryDir folder;
    const BandLevels gains{0, 0, 10, 0, 8, 0, 0, 0, -4, 0};
    const QString room = writeExactRoom(folder, gains);
    clickTab(*window, MainWindow::ZoneAudioControls);
    whenModalShows<FitEqDialog>([&](FitEqDialog *dialog) {
        answerFileDialog(room);
        QTest::mouseClick(dialog->measurementButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->dipLimit(), Qt::LeftButton, {},
                          QPoint(8, dialog->dipLimit()->height() / 2));
        QTest::keyClick(dialog->dipLimit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->dipLimit(), "20");
        QTest::keyClick(dialog->dipLimit(), Qt::Key_Return);
    });
    window->action("Fit EQ to Measurement...")->trigger();
    QCOMPARE(window->model().zone(1).bands, gains);
    QVERIFY(QTest::qWaitFor([&] { return unit.configuration().zone(1).bands == gains; }, 10000));
    QCOMPARE(linesReceived(unit, before, "[EO1B3L"),
             (QByteArrayList{"[EO1B3L3]", "[EO1B3L6]", "[EO1B3L9]", "[EO1B3L10]"}));

    // Redone, the fit goes up in steps again, and the status says so until the unit holds it.
    QVERIFY(upToDate(*window));
    reactivate(window.get());
    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(upToDate(*window));
    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QStringList shown;
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (shown.isEmpty() || shown.last() != window->statusText())
                shown << window->statusText();
            return shown.last().endsWith("up to date");
        },
        10000));
    QCOMPARE(unit.configuration().zone(1).bands, gains);
    shown.removeLast();
    QVERIFY(!shown.isEmpty());
    for (const QString &status : shown) {
        QVERIFY2(status.startsWith(" Redone: Fitted Zone 1's EQ; live: raising Zone 1 band "),
                 qPrintable(shown.join(" | ")));
    }
}

// A zone's sound copied with its level reaches the unit through the level guard (zone 2
// goes from -12 to 0 dB 3 dB at a time), and names imported from a spreadsheet follow.
void TestLiveTuning::copiedLevelAndImportedNamesReachTheUnit()
{
    sim::SimulatedUnit unit(modelOf(templateLines(UnitModel::Kez8) << "[EO1M1]" << "[VO1R0]"));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    QVERIFY(goLive(*window));
    const qsizetype before = unit.commandsReceived().size();

    clickTab(*window, MainWindow::ZoneAudioControls);
    whenModalShows<CopyZonesDialog>([](CopyZonesDialog *dialog) {
        dialog->zoneBox(2)->click();
        dialog->levelBox()->click();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QTest::mouseClick(window->zoneAudioPage()->copyButton(), Qt::LeftButton);
    QCOMPARE(window->model().zone(2).volume, 0);
    QVERIFY(QTest::qWaitFor([&] { return unit.configuration().zone(2).volume == 0; }, 10000));
    QCOMPARE(linesReceived(unit, before, "[VO2R"),
             (QByteArrayList{"[VO2R-9]", "[VO2R-6]", "[VO2R-3]", "[VO2R0]"}));
    QCOMPARE(unit.configuration().zone(2).dspMode, 1);

    QTemporaryDir folder;
    const QString rooms = folder.filePath("rooms.csv");
    QFile csv(rooms);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("kind,number,name\r\nzone,2,Kitchen\r\nsource,1,Caf\xC3\xA9\r\n");
    csv.close();
    answerFileDialog(rooms);
    window->action("Import Names...")->trigger();
    QVERIFY(QTest::qWaitFor(
        [&] { return unit.configuration().zoneNames[1] == "Kitchen"; }, 10000));
    QCOMPARE(unit.configuration().sourceNames[0], QByteArray("Caf\xE9"));
    QVERIFY(upToDate(*window));
}

void TestLiveTuning::goingLiveAsksWhichSideWins_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("volume"); // zone 1's volume in the window and the unit afterwards

    QTest::newRow("Send Mine") << "Send Mine" << -40;
    QTest::newRow("Take the Unit's") << "Take the Unit's" << -12;
}

// Whichever side the user picks, window and unit hold the same configuration afterwards.
void TestLiveTuning::goingLiveAsksWhichSideWins()
{
    QFETCH(QString, button);
    QFETCH(int, volume);

    sim::SimulatedUnit unit(templateModel(UnitModel::Kez8));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    window->action("New KEZ-8")->trigger();
    clickTab(*window, MainWindow::ZoneAudioControls);
    for (int i = 0; i < 28; ++i)
        QTest::keyClick(window->zoneAudioPage()->volumeSlider(), Qt::Key_Left);
    QTRY_COMPARE(window->model().zone(1).volume, -40);

    QStringList listed;
    whenModalShows<DifferencesDialog>([&](DifferencesDialog *dialog) {
        listed = itemsOf(dialog->list());
        for (QAbstractButton *choice : dialog->buttons()->buttons()) {
            if (choice->text().remove(u'&') == button)
                QTest::mouseClick(choice, Qt::LeftButton);
        }
    });
    QVERIFY(goLive(*window));
    QCOMPARE(listed, QStringList{"zone 1 volume: -40 -> -12"});
    QCOMPARE(window->model().zone(1).volume, volume);
    QCOMPARE(window->zoneAudioPage()->volumeSlider()->value(), volume);
    QCOMPARE(writeConfigurationText(unit.configuration()), writeConfigurationText(window->model()));
}

// A unit whose dump holds no audio settings for zone 2 would take the window's zone 2 as a
// change from 0 dB: the question says why "Send Mine" is not there, and Cancel sends nothing.
void TestLiveTuning::sendMineIsNotOfferedForAZoneTheUnitDidNotReport()
{
    QByteArrayList lines = templateLines(UnitModel::Kez8);
    for (const char *line : {"[EO2M0]", "[BO2L0]", "[VO2R-12]"})
        lines.removeOne(line);
    sim::SimulatedUnit unit(modelOf(lines));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    window->action("New KEZ-8")->trigger();

    QString note;
    QStringList offered;
    whenModalShows<DifferencesDialog>([&](DifferencesDialog *dialog) {
        note = dialog->note()->text();
        QAbstractButton *cancel = nullptr;
        for (QAbstractButton *choice : dialog->buttons()->buttons()) {
            offered << choice->text().remove(u'&');
            if (dialog->buttons()->buttonRole(choice) == QDialogButtonBox::RejectRole)
                cancel = choice;
        }
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QTRY_VERIFY_WITH_TIMEOUT(window->statusText().endsWith("Live tuning not started"), 10000);

    QCOMPARE(note, "\"Send Mine\" is not offered: the unit's configuration lacks zone 2's audio "
                   "settings; read it again.");
    QCOMPARE(offered, (QStringList{"Take the Unit's", "Cancel"}));
    QVERIFY(!window->action("Live Tuning")->isChecked());
    for (const QByteArray &line : unit.commandsReceived())
        QVERIFY2(line == "[]" || line == "[QXSB]", line.constData());
}

// DHCP and the addresses are never sent live: the question lists them apart, so that "Send
// Mine" does not seem to promise them.
void TestLiveTuning::liveQuestionListsTheNetworkApart()
{
    ConfigModel held = templateModel(UnitModel::Kez8);
    held.network.dhcpEnabled = false; // the window's template has DHCP on
    held.network.ipText = "10.0.0.9";
    held.network.netmaskText = "255.255.255.0";
    held.network.gatewayText = "10.0.0.1";
    sim::SimulatedUnit unit(held);
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit);
    window->action("New KEZ-8")->trigger();
    clickTab(*window, MainWindow::ZoneAudioControls);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window->zoneAudioPage()->volumeSlider(), Qt::Key_Left);

    QStringList listed;
    QStringList apart;
    QString apartHeading;
    whenModalShows<DifferencesDialog>([&](DifferencesDialog *dialog) {
        listed = itemsOf(dialog->list());
        if (!dialog->apartList()->isHidden())
            apart = itemsOf(dialog->apartList());
        const auto labels = dialog->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (!label->isHidden() && label->text().startsWith("Not sent"))
                apartHeading = label->text();
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QTRY_VERIFY_WITH_TIMEOUT(window->statusText().endsWith("Live tuning not started"), 10000);

    QCOMPARE(listed, QStringList{"zone 1 volume: -15 -> -12"});
    QCOMPARE(apartHeading, "Not sent while live (Export sends them):");
    QCOMPARE(apart.size(), 4);
    QVERIFY2(apart.join('\n').contains("10.0.0.9"), qPrintable(apart.join('\n')));
}

// A unit that goes away in the middle of a drag ends live tuning; the window keeps the edit
// and says what the unit may not hold.
void TestLiveTuning::unitGoneMidDragKeepsTheEdit()
{
    auto unit = std::make_unique<sim::SimulatedUnit>(equalizedKez8());
    QString error;
    QVERIFY(unit->listen(0, error));
    auto window = telnetWindow(*unit);
    QVERIFY(goLive(*window));

    clickTab(*window, MainWindow::ZoneAudioControls);
    QSlider *band = window->zoneAudioPage()->bands()->slider(3);
    const QPoint handle = sliderHandle(band);
    QTest::mousePress(band, Qt::LeftButton, {}, handle);
    QTest::mouseMove(band, handle + QPoint(0, 10));
    QTest::qWait(50);
    unit.reset();
    QString message;
    answerNextQuestion(QMessageBox::Ok, &message);
    for (int y = 11; y <= 30; ++y) {
        QTest::mouseMove(band, handle + QPoint(0, y));
        QTest::qWait(10);
    }
    QTest::mouseRelease(band, Qt::LeftButton, {}, handle + QPoint(0, 30));
    QVERIFY(QTest::qWaitFor([&] { return !window->action("Live Tuning")->isChecked(); }, 10000));
    QVERIFY(QTest::qWaitFor([&] { return !message.isEmpty(); }, 5000));

    QVERIFY2(message.contains("the unit closed the connection"), qPrintable(message));
    QVERIFY2(message.contains("Every edit is kept in the window."), qPrintable(message));
    QVERIFY(band->value() > 0);
    QTRY_VERIFY(window->model().zone(1).bands[2] < 0); // the slider's value, as stored
    QVERIFY2(window->statusText().contains("Live tuning with"), qPrintable(window->statusText()));
}

QTEST_MAIN(TestLiveTuning)
#include "tst_livetuning.moc"
