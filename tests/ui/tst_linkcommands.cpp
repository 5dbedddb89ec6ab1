// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/configurations.h"
#include "common/filecontents.h"
#include "common/quicktimings.h"
#include "uitesthelpers.h"

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/wholefile.h"
#include "simulatedunit.h"
#include "ui/differencesdialog.h"
#include "ui/favoritesmatrix.h"
#include "ui/groupsmatrix.h"
#include "ui/inputquerydialog.h"
#include "document/linkcontroller.h"
#include "ui/networkpage.h"
#include "ui/presetnamefield.h"
#include "ui/reportdetailsdialog.h"
#include "ui/selectionlist.h"
#include "ui/serialportdialog.h"
#include "ui/zoneaudiopage.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

using namespace kez;
using namespace kez::test;

namespace {

/// Answers the host prompt with `text`, or cancels it for a null text.
void answerHostPrompt(const QString &text, QString *shownText = nullptr)
{
    // The lambda runs after this function has returned, when the prompt appears, so `text` is
    // captured by value. `shownText` is captured as a pointer, and the string behind it must live
    // until the prompt has been answered.
    whenModalShows<InputQueryDialog>([text, shownText](InputQueryDialog *prompt) {
        if (shownText)
            *shownText = prompt->field()->text();
        // isNull() rather than isEmpty() keeps two answers apart: a null text cancels, while an
        // empty one is put in the field and accepted, as the "OK on an empty field" row of
        // hostPrompt_data() needs.
        if (text.isNull()) {
            prompt->reject();
            return;
        }
        prompt->field()->setText(text);
        prompt->accept();
    });
}

// Answers the serial port chooser with `device`, or cancels it when `device` is empty. Arm it
// before triggering "Serial Mode": the chooser is modal, so by the time trigger() returns it has
// to have been answered.
void answerPortChooser(const QString &device)
{
    whenModalShows<SerialPortDialog>([device](SerialPortDialog *chooser) {
        if (device.isEmpty()) {
            chooser->reject();
            return;
        }
        // The device goes in as typed text, not as a pick from the list, so that a path the list
        // may not hold can be chosen too: a pseudo-terminal of the simulated unit, or a device
        // that does not exist.
        chooser->portList()->setEditText(device);
        chooser->accept();
    });
}

QString paneText(MainWindow &window)
{
    return window.configPane()->toPlainText();
}

/// Runs a menu command and waits until the link says it ended.
bool runCommand(MainWindow &window, const QString &caption)
{
    // The spy has to exist before the trigger, because a command that only shows modal dialogs can
    // end inside trigger() and its signal would be missed.
    QSignalSpy finished(window.linkController(), &LinkController::commandFinished);
    window.action(caption)->trigger();
    // QSignalSpy::wait() reacts to signals that arrive after it is called, so a command that has
    // already ended is recognised by the spy's content first. Without that check such a command
    // would sit out the 20 seconds and count as failed. False means the command did not end in
    // time; true says nothing about whether it succeeded.
    return !finished.isEmpty() || finished.wait(20000);
}

/// A window in Telnet Mode on `unit`, loaded with `lines` (none: nothing loaded).
std::unique_ptr<MainWindow> telnetModeOn(sim::SimulatedUnit &unit, const QByteArrayList &lines)
{
    // With no lines the window is a bare MainWindow, which is a different state from one loaded
    // with few settings: Export then warns that no configuration was loaded.
    std::unique_ptr<MainWindow> window =
        lines.isEmpty() ? std::make_unique<MainWindow>() : loadedWindow(lines);
    window->linkController()->setTimings(quickTimings());
    window->show();
    // The prompt is answered with the port the unit was given, so the unit must already be
    // listening when this helper is called.
    answerHostPrompt(QStringLiteral("127.0.0.1:%1").arg(unit.port()));
    window->action("Telnet Mode")->trigger();
    return window;
}

/// Answers the next question box with Enter, keeping its text and its default button.
void pressEnterOnQuestion(QString &question, QMessageBox::StandardButton &defaultButton)
{
    // Both results are captured by reference and filled when the box appears, so the caller's
    // variables must outlive the command that is triggered next.
    whenModalShows<QMessageBox>([&question, &defaultButton](QMessageBox *box) {
        question = box->text();
        // The default button is read before Enter closes the box. standardButton() gives NoButton
        // for a button without a standard role, so a custom default would show up as a mismatch
        // with Cancel.
        defaultButton = box->standardButton(box->defaultButton());
        // The key goes to the box and not to a certain button, so what happens is what the default
        // button does, as for a user who presses Enter without reading.
        QTest::keyClick(box, Qt::Key_Return);
    });
}

} // namespace

// Drives the window's mode, transfer, compare, names and report commands as a user would, against
// files in a temporary folder or a simulated unit reached over a loopback socket or a
// pseudo-terminal. A case arms the answers to the coming dialogs, triggers the command, and then
// checks the window, the model and what the unit or file holds. The arming must come first,
// because modal dialogs block inside trigger(). Transfers with a unit go on after trigger()
// returns and are awaited through commandFinished.
class TestLinkCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again before each of its data rows, so
    // rows do not see one another's settings either.
    void init();
    void hostPrompt_data();
    void hostPrompt();
    void hostPromptLayout();
    void hostPromptRefusesAPortThatIsNone();
    void serialModeAsksForThePort();
    void importWithoutMode();
    void fileImportAndExport();
    void failedImportKeepsTheOpenConfiguration_data();
    void failedImportKeepsTheOpenConfiguration();
    void fileExportRefusals_data();
    void fileExportRefusals();
    void telnetRoundTrip();
    void telnetImportCannotConnect();
    void telnetExportRefusedAndClosed_data();
    void telnetExportRefusedAndClosed();
    void serialRoundTrip();
    void serialDeviceLostWhileIdle();
    void serialExportWithThePortClosed();
    void sendingAsksFirst_data();
    void sendingAsksFirst();
    void exportLimitsValuesOutOfRange();
    void cancel_data();
    void cancel();
    void rememberedBetweenRuns();
    void compareWithUnitLeavesTheOpenConfiguration();
    void verifyAfterExportFindsWhatTheUnitDropped();
    void verifyAfterExportNotesWhatItCannotRemove();
    void saveReport();
    void namesFromASpreadsheet();
    void reportNamedAfterTheWholeHost();
    void fileGivenAtStart();

private:
    // Declared outside the private slots section, because Qt Test would otherwise take it for a
    // test function.
    std::unique_ptr<MainWindow> telnetWindow(quint16 port);
};

// Makes a window in Telnet Mode with nothing loaded. It takes a port and not a unit, so that
// telnetImportCannotConnect() can aim it at a port where nothing listens; choosing the mode does
// not connect yet, the transfer does.
std::unique_ptr<MainWindow> TestLinkCommands::telnetWindow(quint16 port)
{
    auto window = std::make_unique<MainWindow>();
    window->linkController()->setTimings(quickTimings());
    window->show();
    answerHostPrompt(QStringLiteral("127.0.0.1:%1").arg(port));
    window->action("Telnet Mode")->trigger();
    return window;
}

// Each case starts from a program that remembers nothing.
void TestLinkCommands::init()
{
    // The last host, serial port, folder and the "Verify After Export" switch outlive a window. A
    // switch left on by one case would make the next Export run a read-back as well and end with
    // another status than " Complete".
    QSettings().clear();
}

void TestLinkCommands::hostPrompt_data()
{
    QTest::addColumn<QString>("typed"); // null: Cancel
    // Caption of the mode that is checked afterwards; empty when none is.
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("logged");
    // The host the controller holds afterwards. A prompt that yields no host switches the mode off
    // but keeps the host entered before it, here "earlier".
    QTest::addColumn<QString>("host");

    QTest::newRow("host") << "unit.local"
                          << "Telnet Mode"
                          << "Using host: unit.local"
                          << "unit.local";
    // The text is taken as typed, without trimming. The log line therefore has two blanks after
    // the colon, one from the message and one from the text.
    QTest::newRow("blanks kept") << " unit "
                                 << "Telnet Mode"
                                 << "Using host:  unit "
                                 << " unit ";
    QTest::newRow("OK on an empty field") << ""
                                          << ""
                                          << "No host entered.  Telnet disabled."
                                          << "earlier";
    QTest::newRow("Cancel") << QString() << ""
                            << "No host entered.  Telnet disabled."
                            << "earlier";
}

void TestLinkCommands::hostPrompt()
{
    QFETCH(QString, typed);
    QFETCH(QString, checked);
    QFETCH(QString, logged);
    QFETCH(QString, host);

    MainWindow window;
    // The first round only gives the controller a host to remember; the second one, with the row's
    // answer, is the one under test.
    answerHostPrompt("earlier");
    window.action("Telnet Mode")->trigger();
    // A marker that no prompt would offer, so that a second trigger that does not ask fails the
    // comparison below.
    QString offered = "not asked";
    answerHostPrompt(typed, &offered);
    window.action("Telnet Mode")->trigger();

    QCOMPARE(offered, QString("earlier")); // the previous host is offered, to reuse with Enter
    // checkedAction() is null when no mode is checked, which is a valid outcome here, so it is
    // turned into an empty caption before comparing.
    QAction *mode = window.linkModeGroup()->checkedAction();
    QCOMPARE(mode ? caption(mode) : QString(), checked);
    QCOMPARE(window.outputPane()->toPlainText().split('\n').last(), logged);
    QCOMPARE(window.linkController()->host(), host);
    // Compares two truths, so it checks both directions: the controller has no mode exactly when
    // the menu shows none.
    QCOMPARE(window.linkController()->mode() == LinkController::Mode::None, checked.isEmpty());
}

// The prompt is laid out in dialog units, a quarter of the average character's width across and an
// eighth of its height down, so the expected pixels follow the font. With characters of 8 by 16
// pixels the prompt would be 190 * 8 / 4 = 380 wide and 53 * 16 / 8 = 106 high, with OK at 76, 62
// and 100 by 28 in size.
void TestLinkCommands::hostPromptLayout()
{
    InputQueryDialog prompt("Enter the address for the KEZ", "Hostname or IP Address: ", "x");
    const QSize unit = averageCharSize(prompt.fontMetrics());
    QVERIFY(unit.width() > 0 && unit.height() > 0);
    QCOMPARE(prompt.windowTitle(), "Enter the address for the KEZ");
    QCOMPARE(prompt.size(),
             QSize(qRound(190 * unit.width() / 4.0), qRound(53 * unit.height() / 8.0)));
    QCOMPARE(prompt.field()->maxLength(), 255);
    // The offered text starts out selected, so typing replaces it and Enter keeps it.
    QCOMPARE(prompt.field()->selectedText(), "x");
    // Takes the first push button among the children, so the check depends on OK being created
    // before other buttons.
    auto *ok = prompt.findChildren<QPushButton *>().value(0);
    QCOMPARE(ok->text(), "OK");
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->geometry(),
             QRect(qRound(38 * unit.width() / 4.0), qRound(31 * unit.height() / 8.0),
                   qRound(50 * unit.width() / 4.0), qRound(14 * unit.height() / 8.0)));
    QCOMPARE(prompt.findChild<QLabel *>()->text(), "Hostname or IP Address: ");
}

// A port that is not one is said at once; the prompt comes back with the text to mend.
void TestLinkCommands::hostPromptRefusesAPortThatIsNone()
{
    MainWindow window;
    window.show();
    QString example;
    QString error;
    QString offeredAgain;
    // Three dialogs follow one another inside the single trigger() below. Each handler arms the
    // next one before it presses the Enter that brings that dialog up; armed afterwards, the
    // handler would come too late, since the key press does not return while the next dialog is
    // open. Capturing by reference works because everything ends before trigger() returns.
    whenModalShows<InputQueryDialog>([&](InputQueryDialog *prompt) {
        example = prompt->field()->placeholderText();
        whenModalShows<QMessageBox>([&](QMessageBox *box) {
            error = box->text();
            whenModalShows<InputQueryDialog>([&](InputQueryDialog *again) {
                offeredAgain = again->field()->text();
                QTest::keyClick(again->field(), Qt::Key_End);
                QTest::keyClick(again->field(), Qt::Key_Backspace);
                QTest::keyClick(again->field(), Qt::Key_Return);
            });
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Typed key by key and confirmed with Enter, unlike answerHostPrompt(), which calls
        // accept() itself, so the check on the port runs the way it does for a user.
        QTest::keyClicks(prompt->field(), "127.0.0.1:2323x");
        QTest::keyClick(prompt->field(), Qt::Key_Return);
    });
    window.action("Telnet Mode")->trigger();

    QCOMPARE(example, "10.0.0.5 or 127.0.0.1:2323");
    QCOMPARE(error, "127.0.0.1:2323x: invalid port");
    QCOMPARE(offeredAgain, "127.0.0.1:2323x");
    QCOMPARE(window.linkController()->host(), "127.0.0.1:2323");
    QCOMPARE(window.linkController()->mode(), LinkController::Mode::Telnet);
}

void TestLinkCommands::serialModeAsksForThePort()
{
    sim::SimulatedUnit unit(modelOf(kez8With()));
    QString error;
    // openPty() returns the path of the pseudo-terminal to open as the serial device, or an empty
    // path with the reason in `error`.
    const QString path = unit.openPty(error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));

    MainWindow window;
    answerPortChooser(path);
    window.action("Serial Mode")->trigger();
    QVERIFY(window.linkController()->serialLink().isOpen());

    // Asked again even when already in the mode; a cancel leaves the port closed.
    QString message;
    // Two dialogs are armed for one trigger: the chooser, which is cancelled, and the message box
    // that then says no port was chosen.
    answerPortChooser({});
    answerNextQuestion(QMessageBox::Ok, &message);
    window.action("Serial Mode")->trigger();
    QCOMPARE(message, "No serial port was chosen.");
    // The mode and the port are separate states: Serial Mode stays checked although its port is
    // closed, which is the starting point of serialExportWithThePortClosed().
    QCOMPARE(caption(window.linkModeGroup()->checkedAction()), "Serial Mode");
    QVERIFY(!window.linkController()->serialLink().isOpen());

    // The port is opened once more so that leaving Serial Mode has an open port to close.
    answerPortChooser(path);
    window.action("Serial Mode")->trigger();
    window.action("File Mode")->trigger();
    QVERIFY(!window.linkController()->serialLink().isOpen());
}

// With no mode chosen, Import reads from nothing and Export writes to the output pane. The import
// still counts as a load: it replaces the open configuration with an empty one and leaves the
// pages enabled, unlike a failed import, which keeps what was open.
void TestLinkCommands::importWithoutMode()
{
    auto window = loadedWindow(kez8With());
    answerHostPrompt({});
    window->action("Telnet Mode")->trigger();
    QVERIFY(runCommand(*window, "Import"));
    QCOMPARE(paneText(*window), QString());
    // An empty configuration has the zone count -1, not 0, so code that loops or tests on the
    // count must allow for it.
    QCOMPARE(window->model().zoneCount, -1);
    QVERIFY(window->zoneAudioPage()->zoneList()->isEnabled()); // loaded, if from nothing
    QCOMPARE(window->zoneAudioPage()->zoneList()->count(), 0);

    QVERIFY(runCommand(*window, "Export"));
    // The whole pane is compared, so the exported lines have to replace the earlier log and not
    // follow it. The lines are joined with a bare newline here, while a file gets CR LF.
    QCOMPARE(window->outputPane()->toPlainText().toLatin1(),
             writeConfiguration(window->model()).join('\n'));
}

void TestLinkCommands::fileImportAndExport()
{
    QTemporaryDir folder;
    const QString source = folder.filePath("unit.kez");
    QString error;
    QVERIFY(writeKezFile(source, kez8With({"[NO2\"Bar\"]"}), error));
    MainWindow window;
    window.show();

    answerFileDialog(source);
    QVERIFY(runCommand(window, "Import"));
    QCOMPARE(window.statusText(), " Import complete from file: " + source);
    // The file numbers zones from 1 and the name lists start at index 0, so [NO2...] is found in
    // zoneNames[1]. model().zone(n), in contrast, takes the number from 1.
    QCOMPARE(window.model().zoneNames[1], QByteArray("Bar"));
    QVERIFY(paneText(window).startsWith("[SD0]\n[DHCP1]\n"));

    // Export proposes the imported file and asks before replacing it.
    clickTab(window, MainWindow::ZoneAudioControls);
    // Home moves the slider to its lower end, -80, which must turn up in the file as [VO1R-80].
    QTest::keyClick(window.zoneAudioPage()->volumeSlider(), Qt::Key_Home);
    QString proposed;
    answerFileDialog(source, &proposed);
    answerNextQuestion(QMessageBox::Ok);
    QVERIFY(runCommand(window, "Export"));
    QCOMPARE(proposed, source);
    const QByteArray written = contentsOf(source);
    QVERIFY(written.startsWith("[SD0]\r\n"));
    // The line breaks on both sides make this match a whole line and not a part of a longer one.
    QVERIFY(written.contains("\r\n[VO1R-80]\r\n"));
    // Beyond the single lines above, the file must be byte for byte what the writer makes of the
    // model, so nothing of the old file may remain.
    QCOMPARE(written, writeConfigurationText(window.model()));
}

// The controller's own table covers each way an import fails; here, what the window adds:
// an edit made on a page survives, the pages are usable again and the pane keeps what came.
void TestLinkCommands::failedImportKeepsTheOpenConfiguration_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("asks");   // what the mode asks for: "host" or "file"
    // -1 stands for a unit that does not hang up.
    QTest::addColumn<int>("closeAfter"); // the simulated unit hangs up after so many lines
    QTest::addColumn<QString>("message"); // empty: none is shown
    // "%1" in it is replaced by the unit's port, which is known only once the unit listens.
    QTest::addColumn<QString>("status");  // how the status begins; empty: not checked
    QTest::addColumn<QString>("paneEnd"); // empty: the pane is as it was

    QTest::newRow("file dialog cancelled") << "File Mode"
                                           << "file" << -1 << "" << "" << "";
    // The unit closes after six lines, by which time the preset name line beginning with [NEP1 has
    // arrived. The pane must show that partial text even though the model is not replaced by it.
    QTest::newRow("unit hangs up")
        << "Telnet Mode"
        << "host" << 6 << "the unit closed the connection before the end"
        << " Import from host: 127.0.0.1:%1 failed: "
        << "[NEP1";
}

void TestLinkCommands::failedImportKeepsTheOpenConfiguration()
{
    QFETCH(QString, mode);
    QFETCH(QString, asks);
    QFETCH(int, closeAfter);
    QFETCH(QString, message);
    QFETCH(QString, status);
    QFETCH(QString, paneEnd);

    sim::UnitFaults unitFaults;
    unitFaults.closeAfter = closeAfter;
    sim::SimulatedUnit unit(modelOf(kez8With()), unitFaults);
    QString error;
    // Port 0 lets the system pick a free port, which port() then reports, so that test runs side
    // by side do not collide.
    QVERIFY(unit.listen(0, error));
    const quint16 port = unit.port();

    // The window's zone 3 is "Patio" while the unit holds another name, so a partly applied import
    // would show in the checks at the end.
    auto window = loadedWindow(kez8With({"[NO3\"Patio\"]"}));
    window->linkController()->setTimings(quickTimings());
    clickTab(*window, MainWindow::ZoneAudioControls);
    // Makes the unsaved edit the case is about and sets zone 1's volume to -80. It is made before
    // paneBefore is taken, so the pane is compared with its state after the edit.
    QTest::keyClick(window->zoneAudioPage()->volumeSlider(), Qt::Key_Home); // no page change
    const QString paneBefore = paneText(*window);
    // What the mode asks for is answered so that the Import fails: the host prompt with the
    // unit's address, the file dialog cancelled.
    if (asks == "host")
        answerHostPrompt(QStringLiteral("127.0.0.1:%1").arg(port));
    window->action(mode)->trigger();

    // The edit is unsaved, so Import asks first; then the failure is told.
    QStringList questions;
    if (asks == "file")
        answerFileDialog({});
    // Discard answers the question about the unsaved edit, and OK closes the failure message in
    // the row that expects one. Discard only allows the import to go ahead; the edit is dropped
    // when an import succeeds, not when it fails.
    answerQuestionsInTurn(
        message.isEmpty() ? QList<QMessageBox::StandardButton>{QMessageBox::Discard}
                          : QList<QMessageBox::StandardButton>{QMessageBox::Discard,
                                                               QMessageBox::Ok},
        &questions);
    QVERIFY(runCommand(*window, "Import"));
    QCOMPARE(questions.value(0), "Save the changes to a file before importing?");
    // value(1) gives an empty text when there was no second box, where an index would run past the
    // end of the list.
    const QString shown = questions.value(1);

    QVERIFY2(shown.contains(message), qPrintable(shown));
    QVERIFY2(!window->statusText().startsWith(" Import complete"),
             qPrintable(window->statusText()));
    if (!status.isEmpty())
        QVERIFY2(window->statusText().startsWith(status.arg(port)),
                 qPrintable(window->statusText()));
    // The name comes from the loaded file and the volume from the edit on the page, so together
    // they show that neither the configuration nor the unsaved change was lost.
    QCOMPARE(window->model().zoneNames[2], QByteArray("Patio"));
    QCOMPARE(window->model().zone(1).volume, -80);
    QCOMPARE(window->zoneAudioPage()->volumeText()->text(), "Volume: -80db");
    QVERIFY(window->zoneAudioPage()->zoneList()->isEnabled());
    QVERIFY(window->isLoaded());
    // A row that expects text looks for it anywhere in the pane, not just at the end, because
    // other output may follow the last line received.
    if (paneEnd.isEmpty())
        QCOMPARE(paneText(*window), paneBefore);
    else
        QVERIFY2(paneText(*window).contains(paneEnd), qPrintable(paneText(*window).right(200)));
}

void TestLinkCommands::fileExportRefusals_data()
{
    // The path given to the file dialog, relative to the temporary folder; empty cancels the
    // dialog.
    QTest::addColumn<QString>("target");
    // Whether the target is there already, so that Export has to ask before it overwrites. It
    // plays no part when the dialog is cancelled.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("errorShown");

    QTest::newRow("dialog cancelled") << "" << true << false;
    QTest::newRow("overwrite refused") << "unit.kez" << true << false;
    QTest::newRow("folder missing") << "missing/unit.kez" << false << true;
}

void TestLinkCommands::fileExportRefusals()
{
    QFETCH(QString, target);
    QFETCH(bool, exists);
    QFETCH(bool, errorShown);
    QTemporaryDir folder;
    const QString existing = folder.filePath("unit.kez");
    QFile file(existing);
    // A file with known content stands at the default target, so that any write that should not
    // have happened can be seen in it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();

    auto window = loadedWindow(kez8With());
    QString message;
    answerFileDialog(target.isEmpty() ? QString() : folder.filePath(target));
    // The overwrite question is expected only when the dialog returned the path of the file made
    // above. A cancelled dialog gives no path to ask about.
    if (exists && !target.isEmpty())
        answerNextQuestion(QMessageBox::Cancel, &message);
    if (errorShown)
        answerNextQuestion(QMessageBox::Ok, &message);
    // A refused or cancelled Export also emits commandFinished, so runCommand() returns true here;
    // whether anything was written is read from the disk below.
    QVERIFY(runCommand(*window, "Export"));

    QCOMPARE(contentsOf(existing), QByteArray("old"));
    if (exists && !target.isEmpty())
        QCOMPARE(message, "File " + existing + " exists. Overwrite?");
    if (errorShown) {
        QVERIFY2(message.contains(folder.filePath(target)), qPrintable(message));
        // A missing folder is reported and not created, so the target must not exist afterwards.
        QVERIFY(!QFile::exists(folder.filePath(target)));
    }
}

void TestLinkCommands::telnetRoundTrip()
{
    sim::SimulatedUnit unit(modelOf(kez8With({"[NO3\"Patio\"]"})));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit.port());
    QCOMPARE(window->outputPane()->toPlainText(),
             QString("Using host: 127.0.0.1:%1").arg(unit.port()));

    // Uses its own spy in place of runCommand(), because the window has to be looked at between
    // the start of the transfer and its end.
    QSignalSpy finished(window->linkController(), &LinkController::commandFinished);
    window->action("Import")->trigger();
    // Trigger() has returned with the transfer under way. Until it ends, Export, "New KEZ-8" and
    // the mode choices are disabled, so that nothing can replace the configuration or change the
    // link in the middle of it.
    QVERIFY(window->linkController()->busy());
    QVERIFY(!window->action("Export")->isEnabled());
    QVERIFY(!window->action("New KEZ-8")->isEnabled());
    QVERIFY(!window->linkModeGroup()->isEnabled());
    QVERIFY(window->progressBar()->isVisible());
    QVERIFY(finished.wait(20000));
    QVERIFY(window->action("Export")->isEnabled());
    QVERIFY(!window->progressBar()->isVisible());

    QCOMPARE(window->statusText(),
             QStringLiteral(" Import complete from host: 127.0.0.1:%1").arg(unit.port()));
    QVERIFY(paneText(*window).endsWith("\n[QXSB]"));
    QCOMPARE(window->model().zoneNames[2], QByteArray("Patio"));
    QCOMPARE(itemsOf(window->zoneAudioPage()->zoneList()).value(2), "Patio");

    // An edit on the zone page reaches the unit.
    clickTab(*window, MainWindow::ZoneAudioControls);
    // Rows count from 0, so row 1 is zone 2, and the volume set next arrives at the unit as
    // [VO2R-80].
    clickRow(window->zoneAudioPage()->zoneList(), 1);
    QTest::keyClick(window->zoneAudioPage()->volumeSlider(), Qt::Key_Home);
    QString question;
    answerNextQuestion(QMessageBox::Ok, &question);
    QVERIFY(runCommand(*window, "Export"));
    QCOMPARE(question, QStringLiteral("Send %1 lines to 127.0.0.1:%2? This replaces the unit's "
                                      "configuration.")
                           .arg(writeConfiguration(window->model()).size())
                           .arg(unit.port()));
    QCOMPARE(window->statusText(), " Complete");
    QCOMPARE(window->windowTitle(),
             QStringLiteral("KEZ Configuration - 127.0.0.1:%1").arg(unit.port()));
    // A line goes out in square brackets and its acknowledgement comes back in round ones: [SD0]
    // is answered by (SD0), and the next line waits for that.
    QVERIFY(paneText(*window).contains("Sending: [SD0]\nWaiting for: (SD0)\n"));
    QVERIFY(unit.settings().holds("[VO2R-80]"));
    // Compares the unit's complete settings with the window's, so a line that was lost or applied
    // wrongly is found even if it has no check of its own.
    QCOMPARE(unit.settings().lines(), commandLines(writeConfiguration(window->model())));
}

void TestLinkCommands::telnetImportCannotConnect()
{
    // Listening briefly makes the system hand out a port that was free; once the server is closed
    // nothing answers there, and the connection attempt fails.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    auto window = telnetWindow(port);

    QString message;
    answerNextQuestion(QMessageBox::Ok, &message);
    QVERIFY(runCommand(*window, "Import"));
    // The ending depends on the window's state: with no configuration open there is nothing to
    // keep, and the message says that nothing was loaded.
    QVERIFY2(message.endsWith("\nNothing was loaded."), qPrintable(message));
    // The address occurs twice, once in the name of the source and once in the reason, and a
    // single arg() fills both places.
    QVERIFY2(message.startsWith(QStringLiteral("Import from host: 127.0.0.1:%1 failed: cannot "
                                               "connect to 127.0.0.1:%1: ")
                                    .arg(port)),
             qPrintable(message));
    QVERIFY(window->statusText().startsWith(" Import from host: 127.0.0.1:"));
    QVERIFY(!window->zoneAudioPage()->zoneList()->isEnabled()); // not loaded
}

void TestLinkCommands::telnetExportRefusedAndClosed_data()
{
    // The command the unit refuses with an ERROR reply; empty when it refuses none.
    QTest::addColumn<QByteArray>("errorOn");
    QTest::addColumn<int>("closeAfter");
    // Counted in the same way for a unit that stays connected but stops answering. At 0 it does
    // not even answer the handshake, so no configuration line is sent.
    QTest::addColumn<int>("silentAfter");
    QTest::addColumn<QString>("paneEnd");
    QTest::addColumn<QString>("stopped"); // the status and the message box's first line

    // The messages name the total number of lines. It is computed from kez8With(), while the test
    // sends what "New KEZ-8" makes, so the two must have equally many lines.
    const int n = int(writeConfiguration(modelOf(kez8With())).size());
    QTest::newRow("refused")
        << QByteArray("NEP3") << -1 << -1 << "Got ERROR response.  Aborting."
        << QStringLiteral(
               "Export stopped at line 27 of %1: the unit refused [NEP3\"Preset Name 3\"]")
               .arg(n);
    QTest::newRow("closed")
        << QByteArray() << 5 << -1 << "Waiting for: (NEP1\"Preset Name 1\")"
        << QStringLiteral("Export stopped at line 5 of %1: the unit closed the connection").arg(n);
    QTest::newRow("silent")
        << QByteArray() << -1 << 5 << "Command Time out occured.  Aborting."
        << QStringLiteral("Export stopped at line 5 of %1: the unit did not answer within 1 second")
               .arg(n);
    QTest::newRow("silent to the handshake")
        << QByteArray() << -1 << 0 << "Breaking; no response in 1 second"
        << QStringLiteral("Export stopped before the first line: the unit did not answer \"[]\" "
                          "within 1 second");
}

// A failed Export never reads as " Complete": the status and a message say where it stopped.
void TestLinkCommands::telnetExportRefusedAndClosed()
{
    QFETCH(QByteArray, errorOn);
    QFETCH(int, closeAfter);
    QFETCH(int, silentAfter);
    QFETCH(QString, paneEnd);
    QFETCH(QString, stopped);

    sim::UnitFaults faults;
    faults.errorOn = errorOn;
    faults.closeAfter = closeAfter;
    faults.silentAfter = silentAfter;
    sim::SimulatedUnit unit(modelOf(kez8With()), faults);
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit.port());
    // The window starts with nothing loaded; the template gives Export something to send.
    window->action("New KEZ-8")->trigger();

    QStringList questions;
    // The first OK agrees to the sending, the second closes the message about the failure, which
    // is the text kept at index 1.
    answerQuestionsInTurn({QMessageBox::Ok, QMessageBox::Ok}, &questions);
    QVERIFY(runCommand(*window, "Export"));
    const QString message = questions.value(1);
    QVERIFY2(paneText(*window).trimmed().endsWith(paneEnd),
             qPrintable(paneText(*window).right(200)));
    QCOMPARE(window->statusText(), u' ' + stopped);
    // The unit holds what it acknowledged: the command lines before the one that stopped.
    QString aftermath = "Nothing was sent to the unit.";
    // A silent handshake means that no line was sent, so the message keeps the sentence set above.
    // In the other rows at least the lines before the stopping point were acknowledged.
    if (silentAfter != 0) {
        const QByteArrayList lines = writeConfiguration(window->model());
        int held = QRegularExpression("at line (\\d+)").match(stopped).captured(1).toInt() - 1;
        // lines[held - 1] is line number `held`. The writer's list can contain empty lines, which
        // are no commands and cannot be held, so the count steps back to the last command before
        // the stop.
        while (held > 0 && lines[held - 1].isEmpty())
            --held;
        aftermath = QStringLiteral("The unit now holds lines 1 to %1.").arg(held);
    }
    QCOMPARE(message, stopped + ".\n" + aftermath);
}

void TestLinkCommands::serialExportWithThePortClosed()
{
    MainWindow window;
    window.linkController()->setTimings(quickTimings());
    window.show();
    // Cancelling the chooser gives Serial Mode without an open port, and the OK armed next closes
    // the message that says no port was chosen.
    answerPortChooser({});
    answerNextQuestion(QMessageBox::Ok);
    window.action("Serial Mode")->trigger();
    window.action("New KEZ-8")->trigger();

    QStringList questions;
    // The question about sending still comes first and the closed port is found only after it. A
    // device known to have gone away is handled in the other order, as serialDeviceLostWhileIdle()
    // shows.
    answerQuestionsInTurn({QMessageBox::Ok, QMessageBox::Ok}, &questions);
    QVERIFY(runCommand(window, "Export"));
    const QString message = questions.value(1);
    QCOMPARE(window.statusText(),
             " Export stopped before the first line: the serial port is not open");
    QCOMPARE(message, "Export stopped before the first line: the serial port is not open.\n"
                      "Nothing was sent to the unit.");
}

void TestLinkCommands::sendingAsksFirst_data()
{
    QTest::addColumn<QByteArrayList>("lines"); // loaded before Export; none: never loaded
    QTest::addColumn<QString>("warning");      // empty: a plain question

    QTest::newRow("loaded, DHCP on") << kez8With() << "";
    QTest::newRow("never loaded") << QByteArrayList() << "No configuration was loaded";
    // With DHCP off the unit needs its own addresses, and these fields still hold words in place
    // of them, so the warning lists all three names.
    QTest::newRow("DHCP off, initial words")
        << QByteArrayList{"[DHCP0]", "[IPIPAddress]", "[NMNetmask]", "[GWGateway]"}
        << "IP address, Netmask, Gateway";
    // 256 is more than a part of an IPv4 address can be, while the netmask and gateway are valid.
    // The full stop belongs to the expected text: it shows that the list ends after the IP
    // address.
    QTest::newRow("DHCP off, one address bad")
        << kez8With({"[DHCP0]", "[IP10.0.0.256]", "[NM255.255.255.0]", "[GW10.0.0.1]"})
        << "IP address.";
    QTest::newRow("DHCP off, addresses good")
        << kez8With({"[DHCP0]", "[IP10.0.0.5]", "[NM255.255.255.0]", "[GW10.0.0.1]"}) << "";
}

// Enter on the question sends nothing, whatever it says: Cancel is always the default.
void TestLinkCommands::sendingAsksFirst()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, warning);
    sim::SimulatedUnit unit(modelOf(kez8With()));
    QString error;
    QVERIFY(unit.listen(0, error));
    const std::unique_ptr<MainWindow> window = telnetModeOn(unit, lines);

    QString question;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    pressEnterOnQuestion(question, defaultButton);
    // Enter cancels the question, and the command still ends with commandFinished, so the true
    // result here does not mean that something was sent.
    QVERIFY(runCommand(*window, "Export"));
    QVERIFY2(question.endsWith("? This replaces the unit's configuration."), qPrintable(question));
    QVERIFY2(question.contains(warning), qPrintable(question));
    QCOMPARE(defaultButton, QMessageBox::Cancel);
    // Data sent by mistake would reach the unit through the event loop, so the loop has to run for
    // a moment before the empty list means anything. The list also records the opening "[]", so
    // not even the handshake may have gone out.
    QTest::qWait(50);
    QVERIFY(unit.commandsReceived().isEmpty());
    // The network page marks the field the question names.
    QCOMPARE(window->networkPage()->ipField()->property("unusable").toBool(),
             question.contains("IP address"));
}

// A file edited by hand holds values no unit takes. Export names them and Enter sends
// nothing; "Limit and Send" limits them as one step and sends them limited, and Ctrl+Z
// brings back what the file held.
void TestLinkCommands::exportLimitsValuesOutOfRange()
{
    sim::SimulatedUnit unit(modelOf(kez8With()));
    QString error;
    QVERIFY(unit.listen(0, error));
    const std::unique_ptr<MainWindow> window =
        telnetModeOn(unit, kez8With({"[VO2R10]", "[EO2B1L15]"}));
    QCOMPARE(window->model().zone(2).volume, 10); // zone 2 is held as read until shown

    QString question;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    pressEnterOnQuestion(question, defaultButton);
    QVERIFY(runCommand(*window, "Export"));
    // Both values are listed with their ranges, one to a line: 10 is above the volume's upper
    // limit of 0, and 15 above the band's limit of 10.
    QVERIFY2(question.contains("Zone 2 volume 10 is outside -80..0\nZone 2 band 1 15 is outside "
                               "-10..10\n"),
             qPrintable(question));
    QCOMPARE(defaultButton, QMessageBox::Cancel);
    QTest::qWait(50);
    QVERIFY(unit.commandsReceived().isEmpty());
    // Asking must not change the model; the limits are applied only once the user has chosen to
    // send.
    QCOMPARE(window->model().zone(2).volume, 10);

    // "Limit and Send" is a custom button without a standard identifier, so it is found by its
    // text, in which the ampersand marks the mnemonic letter.
    whenModalShows<QMessageBox>([&](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == "&Limit and Send")
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QVERIFY(runCommand(*window, "Export"));
    // A value outside its range goes to the nearest limit: volume 10 becomes 0, and band level 15
    // becomes 10.
    QVERIFY(unit.settings().holds("[VO2R0]"));
    QVERIFY(unit.settings().holds("[EO2B1L10]"));
    QCOMPARE(window->model().zone(2).volume, 0);
    QCOMPARE(caption(window->undoAction()), "Undo Limit values to their ranges");

    // The question box took the activation, and a shortcut takes effect in the active window, so
    // the main window must be active again before Ctrl+Z is pressed.
    reactivate(window.get());
    pressKeys(window.get(), QKeySequence::Undo);
    // One Ctrl+Z brings back both the volume and the band level, which shows that limiting them
    // was a single undo step. The unit keeps the limited values it was sent.
    QCOMPARE(window->model().zone(2).volume, 10);
    QCOMPARE(window->model().zone(2).bands[0], 15);
}

void TestLinkCommands::cancel_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("byKey"); // Escape rather than a click on "Cancel"
    QTest::newRow("Import, Cancel clicked") << "Import" << false;
    QTest::newRow("Import, Escape") << "Import" << true;
    QTest::newRow("Export, Cancel clicked") << "Export" << false;
}

// Cancel ends a transfer as a failure would: Import keeps the open configuration, Export
// says where it stopped; neither asks anything.
void TestLinkCommands::cancel()
{
    QFETCH(QString, command);
    QFETCH(bool, byKey);
    sim::UnitFaults faults;
    faults.silentAfter = command == "Import" ? 3 : 6;
    sim::SimulatedUnit unit(modelOf(kez8With()), faults);
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit.port());
    LinkTimings timings = quickTimings();
    // With the quick timings the silence would soon end the transfer as a time-out. A minute
    // leaves the transfer waiting until the test cancels it.
    timings.responseMs = 60000;
    window->linkController()->setTimings(timings);
    window->action("New KEZ-8")->trigger();
    // SettingEdit counts zones from 1, so this name is found in zoneNames[2]. The edit makes the
    // configuration unsaved, which is why Import asks before it starts.
    window->document().edit({SettingEdit::Setting::ZoneName, 3, 0, QByteArray("Patio")});

    QSignalSpy finished(window->linkController(), &LinkController::commandFinished);
    // Import drops the edit, Export sends.
    answerNextQuestion(command == "Import" ? QMessageBox::Discard : QMessageBox::Ok);
    window->action(command)->trigger();
    // An Export is cancelled once the unit has the line it does not answer, so the window
    // has seen the five acknowledgements before it.
    QTRY_VERIFY(unit.commandsReceived().size() >= (command == "Import" ? 2 : 7));
    QPushButton *cancelButton = window->cancelButton();
    QVERIFY(cancelButton->isVisible());
    if (byKey) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The key goes where a user's would, to the widget with the focus, or to the window when
        // none has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key_Escape);
    } else
        QTest::mouseClick(cancelButton, Qt::LeftButton, {}, cancelButton->rect().center());
    // There is no wait here: cancelling has to finish the command inside the key press or click
    // itself. A count of 2 would mean that the command reported its end twice.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!cancelButton->isVisible());
    QVERIFY(window->action("Import")->isEnabled());
    // Discard was chosen for Import, yet the edited name is still there, because the cancelled
    // transfer did not replace the configuration.
    QCOMPARE(window->model().zoneNames[2], QByteArray("Patio"));
    // The unit answered "()" and then five lines before it fell silent: those it holds.
    QCOMPARE(window->statusText(),
             command == "Import"
                 ? QStringLiteral(" Import from host: 127.0.0.1:%1 failed: cancelled").arg(unit.port())
                 : QStringLiteral(" Export cancelled after line 5 of %1; the unit holds lines 1 to 5")
                       .arg(writeConfiguration(window->model()).size()));
}

void TestLinkCommands::serialRoundTrip()
{
    sim::SimulatedUnit unit(modelOf(kez8With({"[NI2\"Tuner\"]"})));
    QString error;
    const QString path = unit.openPty(error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    MainWindow window;
    window.linkController()->setTimings(quickTimings());
    window.show();
    answerPortChooser(path);
    window.action("Serial Mode")->trigger();

    QVERIFY(runCommand(window, "Import"));
    QCOMPARE(window.model().sourceNames[1], QByteArray("Tuner"));
    QCOMPARE(window.statusText(), " Import complete from serial port: " + path);

    // Edits the document directly and not through a page, since the case is about the way over the
    // serial port. The change must arrive as [NG1"Upstairs"].
    window.document().edit({SettingEdit::Setting::GroupName, 1, 0, QByteArray("Upstairs")});
    answerNextQuestion(QMessageBox::Ok);
    QVERIFY(runCommand(window, "Export"));
    QCOMPARE(window.statusText(), " Complete");
    QVERIFY(unit.settings().holds("[NG1\"Upstairs\"]"));
}

// A device that goes away between transfers is told at once, and Export and Import say so
// before they ask anything.
void TestLinkCommands::serialDeviceLostWhileIdle()
{
    // Held by pointer so that the unit can be destroyed in the middle of the test while the window
    // still has its port open.
    auto unit = std::make_unique<sim::SimulatedUnit>(modelOf(kez8With()));
    QString error;
    const QString path = unit->openPty(error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    auto window = loadedWindow(kez8With());
    window->show();
    answerPortChooser(path);
    window->action("Serial Mode")->trigger();
    QVERIFY(window->linkController()->serialLink().isOpen());

    unit.reset(); // the pseudo-terminal's other side closes, as a USB adapter pulled out
    // The window learns of the loss through the event loop, with no command running, so the status
    // is polled until it changes.
    QTRY_COMPARE(window->statusText(), " The serial device " + path + " went away");

    const QString gone = "The serial device " + path +
                         " went away.\nChoose \"Serial Mode\" again once it is back.";
    for (const char *command : {"Export", "Import"}) {
        QStringList messages;
        answerQuestionsInTurn({QMessageBox::Ok}, &messages);
        QVERIFY(runCommand(*window, command));
        // Comparing the complete list shows that this message was the only box: Export did not ask
        // about sending first, and Import did not ask anything either.
        QCOMPARE(messages, QStringList{gone});
    }
    QVERIFY(window->isLoaded()); // Import dropped nothing
}

// The last host, serial port and folder come back in the next run; it still starts in File
// Mode.
void TestLinkCommands::rememberedBetweenRuns()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("site.kez");
    QString error;
    QVERIFY(writeKezFile(file, kez8With(), error));
    {
        // The inner scope destroys the first window before the second is made, so the second can
        // know these values only from the stored settings.
        MainWindow first;
        first.show();
        answerHostPrompt("10.0.0.5:2323");
        first.action("Telnet Mode")->trigger();
        // A device that cannot be opened still has to be remembered, because an adapter may simply
        // be unplugged at the moment.
        answerPortChooser("/dev/kez-no-such-port");
        answerNextQuestion(QMessageBox::Ok); // it cannot be opened, but it was chosen
        first.action("Serial Mode")->trigger();
        first.action("File Mode")->trigger();
        answerFileDialog(file);
        // The import goes through the file dialog, and the folder of the chosen file is what the
        // next run's dialog must open in.
        QVERIFY(runCommand(first, "Import"));
    }

    MainWindow second;
    second.show();
    QCOMPARE(second.linkController()->mode(), LinkController::Mode::File);
    QString offered;
    bool allSelected = false;
    whenModalShows<InputQueryDialog>([&](InputQueryDialog *prompt) {
        offered = prompt->field()->text();
        // With the whole text selected, Enter reuses the host and typing replaces it.
        allSelected = prompt->field()->selectedText() == offered;
        QTest::keyClick(prompt->field(), Qt::Key_Return); // Enter reuses it
    });
    second.action("Telnet Mode")->trigger();
    QCOMPARE(offered, "10.0.0.5:2323");
    QVERIFY(allSelected);
    QCOMPARE(second.linkController()->host(), "10.0.0.5:2323");

    QString preselected;
    whenModalShows<SerialPortDialog>([&](SerialPortDialog *chooser) {
        // device() is read while the chooser is open and before it is rejected, so it is what the
        // window preselected.
        preselected = chooser->device();
        chooser->reject();
    });
    // Rejecting the chooser leads to the message that no port was chosen, which needs an answer of
    // its own.
    answerNextQuestion(QMessageBox::Ok);
    second.action("Serial Mode")->trigger();
    QCOMPARE(preselected, "/dev/kez-no-such-port");

    second.action("File Mode")->trigger();
    QString dialogFolder;
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        dialogFolder = dialog->directory().absolutePath();
        dialog->reject();
    });
    QVERIFY(runCommand(second, "Import"));
    QCOMPARE(dialogFolder, QDir(folder.path()).absolutePath());
}

void TestLinkCommands::compareWithUnitLeavesTheOpenConfiguration()
{
    sim::SimulatedUnit unit(modelOf(kez8With({"[NO3\"Study\"]"})));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = loadedWindow(kez8With({"[NO3\"Den\"]"}));
    window->linkController()->setTimings(quickTimings());
    answerHostPrompt(QStringLiteral("127.0.0.1:%1").arg(unit.port()));
    window->action("Telnet Mode")->trigger();
    // The pane, the log and the written configuration are kept from before the comparison. All
    // three must come out unchanged, because comparing reads the unit through the same link as an
    // import but may not touch what is open.
    const QString paneBefore = paneText(*window);
    const QString logBefore = window->outputPane()->toPlainText();
    const QByteArray textBefore = writeConfigurationText(window->model());

    QStringList shown;
    QString heading;
    // Arms the answer for one dialog only, so it is called again before each comparison. It writes
    // to the same `shown` and `heading`, and the second run overwrites the first.
    const auto readDialog = [&] {
        whenModalShows<DifferencesDialog>([&](DifferencesDialog *dialog) {
            shown = itemsOf(dialog->list());
            heading = readText(dialog->heading());
            dialog->accept();
        });
    };
    readDialog();
    QVERIFY(runCommand(*window, "Compare with Unit..."));
    QCOMPARE(shown, QStringList{"zone 3 name: \"Den\" -> \"Study\""});
    // The sides are named, the window first as the arrow reads.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(unit.port());
    QCOMPARE(heading, "This window and " + host + " differ in 1 setting, shown as this window -> " +
                          host + ':');
    QCOMPARE(paneText(*window), paneBefore);
    QCOMPARE(window->outputPane()->toPlainText(), logBefore);
    QCOMPARE(writeConfigurationText(window->model()), textBefore);
    QVERIFY(!window->isModified());

    // In File Mode the command compares with a file, and says so.
    QTemporaryDir folder;
    const QString other = folder.filePath(QStringLiteral("other.kez"));
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kez8With({"[NO3\"Study\"]"}).join("\r\n"));
    file.close();
    window->action("File Mode")->trigger();
    // The command's caption follows the mode, so in File Mode no action is found under the old
    // caption.
    QVERIFY(!window->action("Compare with Unit..."));
    answerFileDialog(other);
    readDialog();
    QVERIFY(runCommand(*window, "Compare with File..."));
    // A file is named in the heading without its folder, while a unit is named with its full
    // address.
    QCOMPARE(heading, QStringLiteral("This window and other.kez differ in 1 setting, shown as this "
                                     "window -> other.kez:"));
}

// A unit that acknowledges a line without applying it is caught by the read-back.
void TestLinkCommands::verifyAfterExportFindsWhatTheUnitDropped()
{
    sim::UnitFaults faults;
    // The unit acknowledges lines that start with NO3 as usual but does not apply them, so Export
    // itself sees no failure.
    faults.ignoreOn = "NO3";
    sim::SimulatedUnit unit(modelOf(kez8With()), faults);
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit.port());
    window->action("Verify After Export")->setChecked(true);
    window->action("New KEZ-8")->trigger();
    window->document().edit({SettingEdit::Setting::ZoneName, 3, 0, QByteArray("Patio")});

    // Export and the read-back each emit commandFinished. runCommand() would return after the
    // first, before the verification has ended, so the test counts two signals on its own spy.
    QSignalSpy finished(window->linkController(), &LinkController::commandFinished);
    QStringList shown;
    answerNextQuestion(QMessageBox::Ok); // send it
    whenModalShows<DifferencesDialog>([&](DifferencesDialog *dialog) {
        shown = itemsOf(dialog->list());
        dialog->accept();
    });
    window->action("Export")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000); // the Export, then the read-back
    // The window's value stands before the arrow and the unit's after it: the unit still has the
    // name it started with.
    QCOMPARE(shown, QStringList{"zone 3 name: \"Patio\" -> \"Zone Name 3\""});
    QVERIFY2(window->statusText().startsWith(" Verify failed"), qPrintable(window->statusText()));
    QVERIFY(QSettings().value("link/verifyAfterExport").toBool()); // remembered
}

// A zone whose audio the configuration does not set keeps the unit's own: Verify After
// Export notes it in the output and passes, with no differences shown.
void TestLinkCommands::verifyAfterExportNotesWhatItCannotRemove()
{
    sim::SimulatedUnit unit(modelOf(kez8With()));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit.port());
    // trigger() toggles the switch, so it turns it on only because init() has cleared the setting
    // that the case before this one left behind.
    window->action("Verify After Export")->trigger();
    QByteArrayList lines = kez8With();
    // Without this line the configuration says nothing about zone 2's audio. Export can only send
    // settings and not remove them, so the unit goes on holding its own for that zone.
    lines.removeAll("[EO2M0]");
    window->document().loadText(joinKezLines(lines));

    QSignalSpy finished(window->linkController(), &LinkController::commandFinished);
    // A differences dialog would hold up the read-back; it is noted and closed. The guard
    // ends with the test.
    bool differencesShown = false;
    QTimer guard;
    // The timer repeats because it is not known when, or whether, a dialog would open. Closing it
    // lets the case fail on its own check below and not by a time-out.
    guard.setInterval(50);
    connect(&guard, &QTimer::timeout, this, [&differencesShown] {
        if (auto *dialog = qobject_cast<DifferencesDialog *>(QApplication::activeModalWidget())) {
            differencesShown = true;
            dialog->accept();
        }
    });
    guard.start();
    answerNextQuestion(QMessageBox::Ok); // send it
    window->action("Export")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000); // the Export, then the read-back
    QVERIFY2(window->statusText().startsWith(" Verified: "), qPrintable(window->statusText()));
    QVERIFY(window->outputPane()->toPlainText().contains(
        "Note: the unit keeps zone 2's audio settings, which this configuration does not set."));
    QVERIFY(!differencesShown);
}

void TestLinkCommands::saveReport()
{
    QTemporaryDir folder;
    auto window = loadedWindow(kez8With({"[NO3\"Patio\"]", "[NI2\"Tuner\"]"}));
    // The site is typed once; the next report offers it again.
    for (const QString &typed : {QStringLiteral("Harbour Hotel"), QString()}) {
        QString offered;
        bool fits = false;
        whenModalShows<ReportDetailsDialog>([&](ReportDetailsDialog *details) {
            QLineEdit *site = details->siteField();
            offered = site->text();
            // 40 characters show whole, within the frame and the margins around the text.
            QTest::keyClick(site, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(site, QStringLiteral("Harbour Hotel and Spa, 14 Quay St, Cork."));
            fits = site->width() - 8 >= site->fontMetrics().horizontalAdvance(site->text());
            // The field is emptied of the text that was typed for measuring; otherwise the site
            // would be added to it and the report would carry both.
            site->clear();
            // The second round types the offered text again, so a site that was not remembered
            // would leave the report without the name checked below.
            QTest::keyClicks(site, typed.isEmpty() ? offered : typed);
            QTest::keyClick(site, Qt::Key_Return);
        });
        answerFileDialog(folder.filePath("site.html"));
        if (typed.isEmpty())
            answerNextQuestion(QMessageBox::Ok); // replace the first one
        window->action("Save Report...")->trigger();
        // The first round must offer nothing, since init() cleared the settings, and the second
        // must offer the site typed in the first.
        QCOMPARE(offered, typed.isEmpty() ? "Harbour Hotel" : "");
        QVERIFY(fits);
    }
    const QByteArray html = contentsOf(folder.filePath("site.html"));
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QVERIFY(html.contains("Patio"));
    QVERIFY(html.contains("Tuner"));
    QVERIFY(html.contains("<th>Site</th><td>Harbour Hotel</td>"));
}

// Names from a spreadsheet are one step of the history, which Ctrl+Z takes back; a CSV with
// a wrong row changes nothing and says where; the export reads back as CSV.
void TestLinkCommands::namesFromASpreadsheet()
{
    QTemporaryDir folder;
    auto window = loadedWindow(kez8With());
    const QString csv = folder.filePath("rooms.csv");
    QString error;
    // The file begins with a UTF-8 byte order mark, which must not become part of the first
    // heading. The name uses the two bytes C3 A9 for its last letter.
    QVERIFY(writeWholeFile(csv,
                           "\xEF\xBB\xBFkind,number,name\r\nzone,3,Caf\xC3\xA9\r\nsource,2,Tuner\r\n",
                           error));
    answerFileDialog(csv);
    window->action("Import Names...")->trigger();
    // The model holds names in Latin-1, so the two UTF-8 bytes C3 A9 have become the single byte
    // E9.
    QCOMPARE(window->model().zoneNames[2], QByteArray("Caf\xE9"));
    QCOMPARE(window->model().sourceNames[1], QByteArray("Tuner"));
    QCOMPARE(caption(window->undoAction()), "Undo Imported names from rooms.csv");
    reactivate(window.get()); // after the file dialog
    pressKeys(window.get(), QKeySequence::Undo);
    QCOMPARE(window->model().zoneNames[2], QByteArray("Zone Name 3"));
    QCOMPARE(window->model().sourceNames[1], QByteArray("Source Name 2"));

    // The zone 3 row is valid and comes before the wrong one, so it would be applied if the rows
    // were taken over one by one as they are read.
    QVERIFY(writeWholeFile(csv, "kind,number,name\r\nzone,3,Patio\r\nzone,9,Attic\r\n", error));
    QString message;
    whenModalShows<QMessageBox>([&message](QMessageBox *box) {
        message = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    answerFileDialog(csv);
    window->action("Import Names...")->trigger();
    // The heading counts as row 1, which makes the zone 9 line row 3, and the number is the second
    // column, so the position matches what a spreadsheet shows.
    QVERIFY2(message.contains("rooms.csv: row 3, column 2: zone 9 is not one of the file's zones "
                              "1 to 8"),
             qPrintable(message));
    // The zone keeps its old name although its own row was good: the file is taken over completely
    // or not at all.
    QCOMPARE(window->model().zoneNames[2], QByteArray("Zone Name 3"));

    const QString out = folder.filePath("names.csv");
    answerFileDialog(out);
    window->action("Export Names...")->trigger();
    // The export starts with the byte order mark and the same heading the import expects, followed
    // by the sources.
    QVERIFY(contentsOf(out).startsWith("\xEF\xBB\xBFkind,number,name\r\nsource,1,Source Name 1\r\n"));
}

// A report of what a unit holds is offered as a PDF named after the unit's whole address,
// and says which edits the unit does not hold.
void TestLinkCommands::reportNamedAfterTheWholeHost()
{
    sim::SimulatedUnit unit(modelOf(kez8With()));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = telnetWindow(unit.port());
    QVERIFY(runCommand(*window, "Import"));
    clickTab(*window, MainWindow::ZoneAudioControls);
    // One step down takes zone 1 from the imported -12 to -13. Since it is not exported, the
    // report has one difference from the unit to name.
    QTest::keyClick(window->zoneAudioPage()->volumeSlider(), Qt::Key_Left); // not sent
    whenModalShows<ReportDetailsDialog>([](ReportDetailsDialog *details) {
        QTest::keyClick(details->siteField(), Qt::Key_Return);
    });
    QTemporaryDir folder;
    QString proposed;
    // The proposed name is recorded, but the answer ends in .html, so that the report's text can
    // be searched below.
    answerFileDialog(folder.filePath("unit.html"), &proposed);
    window->action("Save Report...")->trigger();
    // The colon between host and port becomes a hyphen, and the port stays in the name, so units
    // behind one address get separate reports.
    QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("127.0.0.1-%1.pdf").arg(unit.port()));
    const QByteArray html = contentsOf(folder.filePath("unit.html"));
    QVERIFY2(html.contains(QStringLiteral("<th>Configuration from</th><td>127.0.0.1:%1, with 1 "
                                          "change not sent to the unit</td>")
                               .arg(unit.port())
                               .toUtf8()),
             html.left(1500).constData());
    // The greater-than sign of the arrow is escaped in HTML, so the expected text has to contain
    // it in that form.
    QVERIFY(html.contains("<li>zone 1 volume: -12 -&gt; -13</li>"));
}

// A file named when the program starts opens as File / Import opens it.
void TestLinkCommands::fileGivenAtStart()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("site.kez");
    QString error;
    QVERIFY(writeKezFile(file, kez8With({"[NO3\"Patio\"]"}), error));
    MainWindow window;
    window.show();
    // Telnet Mode is chosen first so that the case can show importFile() switching the window back
    // to File Mode.
    answerHostPrompt("10.0.0.5");
    window.action("Telnet Mode")->trigger();
    // No dialog is armed, since the path is given directly and the window has no unsaved changes
    // to ask about.
    window.linkController()->importFile(file);
    QCOMPARE(window.linkController()->mode(), LinkController::Mode::File);
    QCOMPARE(window.model().zoneNames[2], QByteArray("Patio"));
    QCOMPARE(window.statusText(),
             " Import complete from file: " + QFileInfo(file).absoluteFilePath());
    QCOMPARE(window.windowTitle(), "KEZ Configuration - site.kez");
}

// Provides main() with a QApplication and runs the private slots. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLinkCommands)
#include "tst_linkcommands.moc"
