// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/configurations.h"
#include "common/misbehavingpeers.h"
#include "common/quicktimings.h"

#include "config/configwriter.h"
#include "document/configdocument.h"
#include "document/linkcontroller.h"
#include "document/linkfrontend.h"
#include "simulatedunit.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace kez;
using namespace kez::test;

namespace {

/// Answers the controller's questions from a script and keeps what it was told.
class ScriptedFrontEnd : public LinkFrontEnd
{
public:
    // The default lets a command go on past the save question, so tests that open a document with
    // an unsaved edit reach the transfer itself without setting an answer.
    SaveChoice saveAnswer = SaveChoice::DontSave;
    bool confirmAnswer = false; ///< Cancel, the default answer
    // An empty string stands for a cancelled chooser; a test that wants a missing file gives a
    // path that was never created.
    QString fileToOpen;
    std::optional<QString> hostAnswer; ///< none: the prompt is cancelled
    // No test here sets it, so chooseSerialPort() returns false and Serial Mode ends up without a
    // port.
    std::optional<QString> deviceAnswer;
    LiveChoice liveAnswer = LiveChoice::Cancel;
    std::optional<ReportPeople> peopleAnswer; ///< none: the report's dialog is cancelled
    QString reportFile;

    // Questions in the order they were asked, from both confirmations, the save question, the live
    // question and the report's file chooser. Tests compare the whole list where they can, so a
    // question too many fails them as well as a missing one. The host, port and configuration file
    // prompts leave no entry.
    QStringList questions;
    QStringList errors;
    // Written by showDifferences() and by chooseLiveSide(), as is the list of differences: it
    // holds whichever of the two came last.
    QString differencesHeading;
    LiveQuestion liveQuestion;
    QList<SettingDifference> differences;

    SaveChoice askToSave(const QString &question, bool) override
    {
        questions << question;
        return saveAnswer;
    }
    bool confirm(const QString &question) override
    {
        questions << question;
        return confirmAnswer;
    }
    // Shares confirmAnswer with confirm(), so one setting answers either form of the sending
    // question. The controller's choice between the two goes unrecorded; only the question's text
    // is kept.
    bool confirmLimitAndSend(const QString &question) override
    {
        questions << question;
        return confirmAnswer;
    }
    QString chooseFileToOpen(const QString &, const QString &) override { return fileToOpen; }
    QString chooseFileToSave(const QString &, const QString &) override { return {}; }
    // The reference is written only when there is an answer, so on a cancelled prompt the caller's
    // host keeps the value it came with.
    bool askHost(QString &host) override
    {
        if (hostAnswer)
            host = *hostAnswer;
        return hostAnswer.has_value();
    }
    bool chooseSerialPort(QString &device) override
    {
        if (deviceAnswer)
            device = *deviceAnswer;
        return deviceAnswer.has_value();
    }
    void showError(const QString &message) override { errors << message; }
    void showInformation(const QString &, const QString &) override {}
    void showDifferences(const QString &heading, const QList<SettingDifference> &shown) override
    {
        differencesHeading = heading;
        differences = shown;
    }
    // Logs a fixed marker instead of the text, so a test can check that the question was asked
    // without spelling it out. The content is kept in liveQuestion, with heading and differences
    // also copied to the fields showDifferences() fills.
    LiveChoice chooseLiveSide(const LiveQuestion &question) override
    {
        questions << QStringLiteral("live?");
        differencesHeading = question.heading;
        differences = question.differences;
        liveQuestion = question;
        return liveAnswer;
    }
    std::optional<ReportPeople> askReportPeople() override { return peopleAnswer; }
    // The proposed name goes into the logged question, which is how a test sees what the
    // controller suggested; the answer may be a different file.
    QString chooseReportFile(const QString &file) override
    {
        questions << "report file " + file;
        return reportFile;
    }
};

/// A document as an installer has it: a file loaded, one edit not yet saved.
void openSiteFile(ConfigDocument &document, const QByteArray &droppedLine = {})
{
    // The name line comes after the template's lines and wins over the template's own name for
    // zone 3. "Patio" is therefore a mark that tells this document from a plain template.
    QByteArrayList lines = templateLines(UnitModel::Kez8) << "[NO3\"Patio\"]";
    // Removes every line equal to droppedLine. The default, an empty array, matches only blank
    // lines, so no setting is lost when a test passes nothing.
    lines.removeAll(droppedLine);
    document.loadText(joinKezLines(lines));
    document.markSaved(QStringLiteral("site.kez")); // a name, not a file: Save asks for one
    // The edit has to follow markSaved(), or the document would count as saved and the controller
    // would have no reason to ask before replacing it. Zone 1 goes to -40 dB, a value that differs
    // from the template's -12 dB and so shows whether the edit survived.
    document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, -40});
}

/// Runs a command and waits until the controller says it ended `count` times.
bool runCommand(LinkController &controller, void (LinkController::*command)(), int count = 1)
{
    // The spy is connected before the command starts, since a command may end before the call
    // returns and that signal would otherwise be missed.
    QSignalSpy finished(&controller, &LinkController::commandFinished);
    (controller.*command)();
    // True means that the command ended, not that it succeeded: a failed import finishes too, and
    // the callers check errors themselves. A count above one is for commands followed by another,
    // such as an Export with its verification. After 20 seconds without enough signals the result
    // is false.
    return finished.size() >= count ||
           QTest::qWaitFor([&] { return finished.size() >= count; }, 20000);
}

/// The setting lines a simulated unit received since `from`, without the handshakes and
/// dump requests of the transfers.
QByteArrayList settingLinesReceived(const sim::SimulatedUnit &unit, qsizetype from = 0)
{
    // Callers pass as `from` the number of commands received before the step under test, so that
    // what set the scene is skipped. The order of arrival is kept, which the tests on stepped
    // raises depend on.
    QByteArrayList lines;
    for (const QByteArray &line : unit.commandsReceived().mid(from)) {
        if (line != "[]" && line != "[QXSB]")
            lines << line;
    }
    return lines;
}

/// A controller in Telnet Mode on the simulated unit, with its front end and a record of
/// what it said in the status bar.
struct LiveFixture
{
    // The unit must be listening already, because its port is read here. The reference is used in
    // this constructor only and not stored, so a test may destroy the unit while the fixture lives
    // on.
    explicit LiveFixture(sim::SimulatedUnit &unit)
    {
        controller.setTimings(quickTimings());
        // Set before Telnet Mode is selected, so the host prompt finds its answer whenever the
        // controller asks.
        frontEnd.hostAnswer = QStringLiteral("127.0.0.1:%1").arg(unit.port());
        controller.selectTelnetMode();
        // Both signals write to the same string, so it holds the latest text whichever of them
        // brought it. The lambdas capture `this`, which ties the fixture to the place where it was
        // built.
        QObject::connect(&controller, &LinkController::statusChanged, &controller,
                         [this](const QString &text) { status = text; });
        QObject::connect(&controller, &LinkController::liveStatusChanged, &controller,
                         [this](const QString &text) { status = text; });
    }
    /// Waits until live tuning says the unit holds every change.
    bool upToDate()
    {
        // Looks only at the latest text, so it returns at once if the status already ends this
        // way. A test that needs a certain value at the unit also checks the unit's settings.
        return QTest::qWaitFor([this] { return status.endsWith(QLatin1String("up to date")); },
                               10000);
    }

    // The document and the front end are declared ahead of the controller because it is built with
    // references to both: members are constructed in this order and destroyed in reverse, so the
    // two outlive it.
    ConfigDocument document;
    ScriptedFrontEnd frontEnd;
    LinkController controller{document, frontEnd};
    QString status;
};

// The usual content of the simulated unit. Tests count on the template's zone volume of -12 dB,
// for example when an undo must bring zone 3 back to it.
ConfigModel kez8()
{
    return templateModel(UnitModel::Kez8);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name without the suffix runs once per row, reading it with QFETCH; init() runs before
// every row. The tests build their own document, front end and controller, so the only state that
// could pass from one to the next is what QSettings stores.
class TestLinkController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void templateReplacesOnlyWhatMayGo();
    void reportOfTheOpenConfiguration();
    void failedImportKeepsTheOpenConfiguration_data();
    void failedImportKeepsTheOpenConfiguration();
    void refusedQuestionSendsNothing_data();
    void refusedQuestionSendsNothing();
    void exportRaisesInStepsOnceTheUnitWasRead_data();
    void exportRaisesInStepsOnceTheUnitWasRead();
    void verifyAfterExportNamesTheDifferingSettings_data();
    void verifyAfterExportNamesTheDifferingSettings();
    void liveSendsEachChangeAsItIsMade();
    void goingLiveSettlesADifference_data();
    void goingLiveSettlesADifference();
    void goingLiveNamesWhatGetsLouder_data();
    void liveSaysWhenTheUnitStopsAnswering_data();
    void liveSaysWhenTheUnitStopsAnswering();
    void goingLiveNamesWhatGetsLouder();
    void liveSendsTheNewestValueOnly();
    void lostLinkEndsLiveKeepingEveryEdit();
};

// Each case starts from a program that remembers nothing.
void TestLinkController::init()
{
    // QSettings is persistent and common to the whole application, so anything one case stored
    // would still be there for the next case, and for the next run of the program.
    QSettings().clear();
}

// A template asks before it drops unsaved edits, and keeps them when the answer is Cancel.
void TestLinkController::templateReplacesOnlyWhatMayGo()
{
    ConfigDocument document;
    ScriptedFrontEnd frontEnd;
    LinkController controller(document, frontEnd);
    openSiteFile(document);
    QSignalSpy done(&controller, &LinkController::commandDone);

    // Cancel must stop the command before the template is loaded: the name and the modified state
    // checked below are those openSiteFile() left.
    frontEnd.saveAnswer = LinkFrontEnd::SaveChoice::Cancel;
    controller.newConfiguration(UnitModel::Kez8);
    QCOMPARE(frontEnd.questions, QStringList{"Save the changes to a file before starting a new configuration?"});
    QCOMPARE(document.name(), "site.kez");
    QVERIFY(document.isModified());

    // The same document, still modified, is now given up. Asking for a KEZ-16 makes the
    // replacement visible in the zone count, since the open file was a KEZ-8.
    frontEnd.saveAnswer = LinkFrontEnd::SaveChoice::DontSave;
    controller.newConfiguration(UnitModel::Kez16);
    QCOMPARE(document.name(), "New KEZ-16");
    QCOMPARE(document.model().zoneCount, 16);
    QVERIFY(!document.isModified());
    // An emission is recorded as a list of its arguments, so this is the first argument of the
    // latest commandDone.
    QCOMPARE(done.last().first().toString(), "Loaded New KEZ-16 Template");
}

void TestLinkController::reportOfTheOpenConfiguration()
{
    QTemporaryDir folder;
    ConfigDocument document;
    ScriptedFrontEnd frontEnd;
    LinkController controller(document, frontEnd);
    openSiteFile(document);
    // The answer ends in .html although the controller proposes a .pdf name. The report can then
    // be read back as text and searched for the names it should contain.
    frontEnd.reportFile = folder.filePath("site.html");

    // peopleAnswer is still empty here, which is the cancelled dialog.
    controller.saveReport(); // the dialog cancelled
    QVERIFY(!QFile::exists(frontEnd.reportFile));

    frontEnd.peopleAnswer = LinkFrontEnd::ReportPeople{"Harbour Hotel", "Ann", "Bo"};
    QSignalSpy done(&controller, &LinkController::commandDone);
    controller.saveReport();
    // One entry after two calls of saveReport() also shows that the first call stopped at the
    // cancelled dialog, before it asked for a file.
    QCOMPARE(frontEnd.questions, QStringList{"report file site.kez.pdf"}); // named, not a file
    QFile report(frontEnd.reportFile);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray html = report.readAll();
    QVERIFY(html.contains("Harbour Hotel"));
    QVERIFY(html.contains("site.kez"));
    QCOMPARE(done.last().first().toString(),
             "Report saved to " + QFileInfo(frontEnd.reportFile).absoluteFilePath());
}

// Each row is one way for an import to end without a configuration. The faults act on the
// simulated unit, `unreachable` and `peer` choose another address in its place, and the File and
// Serial rows never get as far as a connection.
void TestLinkController::failedImportKeepsTheOpenConfiguration_data()
{
    QTest::addColumn<LinkController::Mode>("mode");
    QTest::addColumn<int>("silentAfter"); // the simulated unit's faults, -1 for none
    QTest::addColumn<int>("closeAfter");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<bool>("unreachable"); // nothing listens where the host points
    QTest::addColumn<QString>("file");     // what the file chooser answers in File Mode
    QTest::addColumn<QString>("error");    // how the last message begins; empty: none
    QTest::addColumn<QString>("textEnd");  // empty: the text is the one that was open; "?":
                                           // not checked
    QTest::addColumn<QString>("peer");     // in place of the unit: "banner" or "trickle"

    const auto file = LinkController::Mode::File;
    const auto serial = LinkController::Mode::Serial;
    const auto telnet = LinkController::Mode::Telnet;
    // Cancelling is not an error: the command ends with no message and the text stays untouched.
    QTest::newRow("file chooser cancelled") << file << -1 << -1 << false << false << ""
                                            << ""
                                            << ""
                                            << "";
    QTest::newRow("file missing") << file << -1 << -1 << false << false << "missing.kez"
                                  << "Cannot read "
                                  << ""
                                  << "";
    QTest::newRow("no serial port chosen") << serial << -1 << -1 << false << false << ""
                                           << "No serial port was chosen."
                                           << ""
                                           << "";
    // Nothing was received, so the text stays the one that was open, unlike the rows below where
    // part of a transfer arrived.
    QTest::newRow("unit unreachable") << telnet << -1 << -1 << false << true << ""
                                      << "Import from host: 127.0.0.1:1 failed: "
                                      << ""
                                      << "";
    // The text shown is what arrived, closed by a line that says why it stops. Only its end is
    // compared, so the row does not depend on how many lines came through.
    QTest::newRow("unit falls silent") << telnet << 4 << -1 << false << false << ""
                                       << "Import from host: 127.0.0.1:"
                                       << "Breaking; no response in 1 second\r\n"
                                       << "";
    // A closed connection ends the text at the last line received, without the note about a
    // missing response that a silent unit gets.
    QTest::newRow("unit hangs up") << telnet << -1 << 6 << false << false << ""
                                   << "Import from host: 127.0.0.1:"
                                   << "[NEP1\"Preset Name 1\"]\r\n"
                                   << "";
    // The unit answers nothing itself, but the line sends back what was written. The text
    // therefore begins with the controller's own handshake "[]" and dump request "[QXSB]", which
    // must not be taken for a reply.
    QTest::newRow("echoing line, nobody behind it")
        << telnet << 0 << -1 << true << false << ""
        << "Import from host: 127.0.0.1:"
        << "[][QXSB]\r\nBreaking; no response in 1 second\r\n"
        << "";
    // Bracketed, but no configuration: the window keeps what it had.
    QTest::newRow("a terminal server's banner, nobody behind it")
        << telnet << -1 << -1 << false << false << ""
        << "Import from host: 127.0.0.1:"
        << "[][QXSB]\r\nBreaking; no response in 1 second\r\n"
        << "banner";
    // Here the message is checked beyond the port number, so the row carries %1 and the test fills
    // in the port. How much text arrives depends on timing, hence the "?" for its end.
    QTest::newRow("a unit that trickles")
        << telnet << -1 << -1 << false << false << ""
        << "Import from host: 127.0.0.1:%1 failed: the unit sent too slowly: "
        << "?"
        << "trickle";
}

// Whatever makes an import fail, the configuration being edited survives it: the model with
// its unsaved edit, its name and its saved state; what the unit did send stays readable.
void TestLinkController::failedImportKeepsTheOpenConfiguration()
{
    QFETCH(LinkController::Mode, mode);
    QFETCH(int, silentAfter);
    QFETCH(int, closeAfter);
    QFETCH(bool, echo);
    QFETCH(bool, unreachable);
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(QString, textEnd);
    QFETCH(QString, peer);

    sim::UnitFaults faults;
    faults.silentAfter = silentAfter;
    faults.closeAfter = closeAfter;
    faults.echo = echo;
    // The unit holds a KEZ-16 while the open document is a KEZ-8 with its own zone name, so
    // imported data that leaked into the document would show in the checks below.
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez16), faults);
    QString listenError;
    // Port 0 lets the system pick a free port, which is read back with port(); tests running side
    // by side do not collide.
    QVERIFY(unit.listen(0, listenError));
    QTemporaryDir folder;

    ConfigDocument document;
    ScriptedFrontEnd frontEnd;
    LinkController controller(document, frontEnd);
    LinkTimings timings = quickTimings();
    // Far below the 20 seconds runCommand() waits, so the peer that keeps trickling ends in an
    // error of the controller and not in a timeout of the test.
    timings.deadlineMs = 1500;
    controller.setTimings(timings);
    openSiteFile(document);
    // Taken after openSiteFile(), so that it is the text with the unsaved edit made.
    const QByteArray textBefore = document.text();
    BannerPeer banner;
    TricklingPeer trickle(writeConfigurationText(templateModel(UnitModel::Kez8)), 50);
    // `unreachable` goes first and wins over a peer. Port 1 is the one the expected message of
    // that row names.
    const quint16 port = unreachable         ? 1
                         : peer == "banner"  ? banner.port()
                         : peer == "trickle" ? trickle.port()
                                             : unit.port();
    // Only one row has a marker; calling arg() on a string without one makes Qt print a warning.
    if (error.contains("%1"))
        error = error.arg(port);
    frontEnd.hostAnswer = QStringLiteral("127.0.0.1:%1").arg(port);
    // A row without a file name gives an empty path, the cancelled chooser. Otherwise the path
    // lies in the new, empty temporary folder, so the file cannot exist.
    frontEnd.fileToOpen = file.isEmpty() ? QString() : folder.filePath(file);
    switch (mode) {
    case LinkController::Mode::File:
        controller.selectFileMode();
        break;
    case LinkController::Mode::Serial:
        controller.selectSerialMode();
        break;
    default:
        controller.selectTelnetMode();
        break;
    }
    // The mode is taken on even when its prompt was cancelled or the host cannot be reached; the
    // failure shows only when the import runs.
    QCOMPARE(controller.mode(), mode);

    QVERIFY(runCommand(controller, &LinkController::importConfiguration));
    // value() gives an empty string where the list is empty, so a missing question fails the
    // comparison instead of stopping the program.
    QCOMPARE(frontEnd.questions.value(0), "Save the changes to a file before importing?");
    // With an expected error the last message counts, as earlier ones may come from selecting the
    // mode. If there are no messages the index is -1, for which value() returns an empty string
    // and the check fails in the ordinary way.
    if (error.isEmpty())
        QVERIFY2(frontEnd.errors.isEmpty(), qPrintable(frontEnd.errors.join('\n')));
    else
        QVERIFY2(frontEnd.errors.value(frontEnd.errors.size() - 1).startsWith(error),
                 qPrintable(frontEnd.errors.join('\n')));
    QVERIFY(document.isLoaded());
    QCOMPARE(document.name(), "site.kez");
    // zoneNames is an array counted from 0, so index 2 is zone 3, whereas zone() takes the zone
    // number itself.
    QCOMPARE(document.model().zoneNames[2], QByteArray("Patio"));
    QCOMPARE(document.model().zone(1).volume, -40);
    QVERIFY(document.isModified());
    // Three cases: an empty textEnd asks for the text to be exactly as before, "?" skips the
    // check, and anything else must be how the received text ends.
    if (textEnd.isEmpty())
        QCOMPARE(document.text(), textBefore);
    else if (textEnd != "?")
        QVERIFY2(document.text().endsWith(textEnd.toLatin1()), document.text().right(80));
}

void TestLinkController::refusedQuestionSendsNothing_data()
{
    QTest::addColumn<bool>("importing"); // else exporting
    QTest::addColumn<QString>("question");

    QTest::newRow("unsaved changes kept")
        << true << "Save the changes to a file before importing?";
    // %1 is the number of lines and %2 the port; both are known only once the test has built its
    // document and unit.
    QTest::newRow("sending refused")
        << false
        << "Every setting changes at once, levels included: for a unit that is playing, use "
           "live tuning's \"Send Mine\" instead.\n\n"
           "Send %1 lines to 127.0.0.1:%2? This replaces the unit's configuration.";
}

// The user who answers Cancel finds the unit and the document as they were.
void TestLinkController::refusedQuestionSendsNothing()
{
    QFETCH(bool, importing);
    QFETCH(QString, question);

    sim::SimulatedUnit unit(templateModel(UnitModel::Kez16));
    QString error;
    QVERIFY(unit.listen(0, error));
    ConfigDocument document;
    ScriptedFrontEnd frontEnd;
    LinkController controller(document, frontEnd);
    openSiteFile(document);
    // A copy of the state, so later changes to the document cannot alter what it is compared with.
    const ConfigDocument::State before = document.state();
    frontEnd.hostAnswer = QStringLiteral("127.0.0.1:%1").arg(unit.port());
    controller.selectTelnetMode();
    // Both answers are refusals, but each row meets only one of them: importing stops at the save
    // question, exporting at the confirmation. An Export does not ask to save first, as the list
    // of questions compared below has a single entry.
    frontEnd.saveAnswer = LinkFrontEnd::SaveChoice::Cancel;
    frontEnd.confirmAnswer = false;

    QVERIFY(runCommand(controller, importing ? &LinkController::importConfiguration
                                             : &LinkController::exportConfiguration));
    // The number in the question counts the lines as writeConfiguration() returns them, without
    // taking out blank ones. The import question has no markers and is left alone.
    if (!importing)
        question = question.arg(writeConfiguration(document.model()).size()).arg(unit.port());
    QCOMPARE(frontEnd.questions, QStringList{question});
    QVERIFY(!controller.busy());
    QTest::qWait(50); // a connection that was opened would have been taken by now
    QVERIFY(unit.commandsReceived().isEmpty());
    // The unit started as a KEZ-16 template and the document is a KEZ-8, so even a partly sent
    // configuration would make a difference here.
    QCOMPARE(writeConfigurationText(unit.configuration()),
             writeConfigurationText(templateModel(UnitModel::Kez16)));
    QCOMPARE(document.state().model.zone(1).volume, before.model.zone(1).volume);
    QCOMPARE(document.text(), before.text);
    QVERIFY(document.isModified());
}

void TestLinkController::exportRaisesInStepsOnceTheUnitWasRead_data()
{
    // A list of steps separated by ", " that the test carries out before the Export it measures;
    // an empty string means none.
    QTest::addColumn<QString>("read"); // how the window last learnt what the unit holds
    QTest::addColumn<bool>("ramps");

    QTest::newRow("never read") << "" << false;
    QTest::newRow("compared") << "Compare" << true;
    // The import brings the unit's -40 dB into the window, and the edit after the steps puts 0 dB
    // back, so this row too has a raise to send.
    QTest::newRow("imported, then edited") << "Import" << true;
    // Choosing the mode again discards what was learnt about the unit, even though the host is the
    // same one.
    QTest::newRow("compared, then Telnet Mode chosen again") << "Compare, Telnet Mode" << false;
    QTest::newRow("compared, then exported") << "Compare, Export" << false;
}

// Export replaces every setting; where the window read the unit and has not written to it
// since, a zone at -40 dB reaches 0 dB in steps before the configuration follows.
void TestLinkController::exportRaisesInStepsOnceTheUnitWasRead()
{
    QFETCH(QString, read);
    QFETCH(bool, ramps);

    // Zone 1 at -40 dB in the unit against 0 dB in the window gives a rise of 40 dB, well over the
    // 6 dB above which an Export goes in steps.
    ConfigModel quiet = kez8();
    quiet.zone(1).volume = -40;
    sim::SimulatedUnit unit(quiet);
    QString error;
    QVERIFY(unit.listen(0, error));
    LiveFixture fixture(unit);
    LinkController &controller = fixture.controller;
    ConfigDocument &document = fixture.document;
    fixture.frontEnd.confirmAnswer = true;
    document.loadText(writeConfigurationText(kez8()));
    document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, 0});
    for (const QString &step : read.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (step == "Compare")
            QVERIFY(runCommand(controller, &LinkController::compareWithUnit));
        else if (step == "Import")
            QVERIFY(runCommand(controller, &LinkController::importConfiguration));
        else if (step == "Telnet Mode")
            controller.selectTelnetMode();
        else if (step == "Export")
            QVERIFY(runCommand(controller, &LinkController::exportConfiguration));
    }
    // Checks the scene before the measured Export: only a lone Import replaces the window's 0 dB
    // with the unit's value.
    QCOMPARE(document.model().zone(1).volume, read == "Import" ? -40 : 0);
    document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, 0});
    // The steps above asked questions of their own. With those cleared, and the commands so far
    // counted, the checks below see the last Export alone.
    fixture.frontEnd.questions.clear();
    const qsizetype before = unit.commandsReceived().size();

    QVERIFY(runCommand(controller, &LinkController::exportConfiguration));
    QVERIFY2(fixture.frontEnd.errors.isEmpty(), qPrintable(fixture.frontEnd.errors.join('\n')));
    const QString question = fixture.frontEnd.questions.value(0);
    QByteArrayList configuration = writeConfiguration(document.model());
    configuration.removeAll(QByteArray()); // blank lines go nowhere
    QByteArrayList steps;
    if (ramps) {
        // The steps run -37, -34 and so on to -1: from -40 in threes that makes 13, the number the
        // question announces. The value 0 is not among them, because the configuration that
        // follows carries it.
        for (int volume = -37; volume < 0; volume += 3)
            steps << "[VO1R" + QByteArray::number(volume) + "]";
        QVERIFY2(question.startsWith("Levels that rise by more than 6 dB from what the unit "
                                     "held when it was last read go up in 13 steps first"),
                 qPrintable(question));
    } else { // written since it was read, the unit may hold anything
        QVERIFY2(question.startsWith("Every setting changes at once"), qPrintable(question));
    }
    // Compares order as well as content: the steps have to be complete before the first line of
    // the configuration, or the full level would arrive ahead of them.
    QCOMPARE(settingLinesReceived(unit, before), steps + configuration);
    QCOMPARE(writeConfigurationText(unit.configuration()),
             writeConfigurationText(document.model()));
}

// Differences make the verification fail, while notes do not: a setting the unit has and the
// configuration leaves open is reported, but the result still counts as verified.
void TestLinkController::verifyAfterExportNamesTheDifferingSettings_data()
{
    QTest::addColumn<QByteArray>("ignoredLine"); // acknowledged by the unit, never applied
    QTest::addColumn<QByteArray>("droppedLine"); // left out of the configuration exported
    QTest::addColumn<QStringList>("differences");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("unit holds it all")
        << QByteArray() << QByteArray() << QStringList() << " Verified: " << QStringList();
    // The window's value stands before the arrow and the unit's after it; the unit kept the
    // template's name since it never applied the new one.
    QTest::newRow("unit drops a name") << QByteArray("NO3") << QByteArray()
                                       << QStringList{"zone 3 name: \"Patio\" -> \"Zone Name 3\""}
                                       << " Verify failed: " << QStringList();
    QTest::newRow("zone audio the export cannot remove")
        << QByteArray() << QByteArray("[EO2M0]") << QStringList() << " Verified: "
        << QStringList{"Note: the unit keeps zone 2's audio settings, which this configuration "
                       "does not set."};
}

// After an Export that every line of was acknowledged, the unit is read back; what it does
// not hold is named setting by setting.
void TestLinkController::verifyAfterExportNamesTheDifferingSettings()
{
    QFETCH(QByteArray, ignoredLine);
    QFETCH(QByteArray, droppedLine);
    QFETCH(QStringList, differences);
    QFETCH(QString, status);
    QFETCH(QStringList, notes);

    sim::UnitFaults faults;
    faults.ignoreOn = ignoredLine;
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez8), faults);
    QString error;
    QVERIFY(unit.listen(0, error));
    ConfigDocument document;
    ScriptedFrontEnd frontEnd;
    LinkController controller(document, frontEnd);
    controller.setTimings(quickTimings());
    // Verification is a separate command that follows the Export, which is why the test waits for
    // two ends below.
    controller.setVerifiesAfterExport(true);
    QSignalSpy statuses(&controller, &LinkController::statusChanged);
    QSignalSpy output(&controller, &LinkController::outputLineAppended);
    frontEnd.hostAnswer = QStringLiteral("127.0.0.1:%1").arg(unit.port());
    controller.selectTelnetMode();
    openSiteFile(document, droppedLine);
    frontEnd.confirmAnswer = true;

    // With a count of one the wait would end at the Export, and the checks would run before the
    // unit had been read back.
    QVERIFY(runCommand(controller, &LinkController::exportConfiguration, 2));
    QStringList shown;
    for (const SettingDifference &difference : frontEnd.differences)
        shown << difference.text();
    QCOMPARE(shown, differences);
    // arg() fills every %1 at once, so the address appears in both places from a single call.
    // Without differences no heading is expected, and none is checked.
    if (!differences.isEmpty())
        QCOMPARE(frontEnd.differencesHeading,
                 QStringLiteral("127.0.0.1:%1 does not hold what this window sent, shown as this "
                                "window -> 127.0.0.1:%1:")
                     .arg(unit.port()));
    QVERIFY2(statuses.last().at(0).toString().startsWith(status),
             qPrintable(statuses.last().at(0).toString()));
    // A successful Export renames the document after the unit it was sent to, in place of
    // site.kez.
    QCOMPARE(document.name(), QStringLiteral("127.0.0.1:%1").arg(unit.port()));
    QVERIFY(!document.isModified()); // the unit acknowledged every line
    QStringList shownNotes;
    for (const QList<QVariant> &line : output) {
        // The output also carries the lines of the transfer; only the notes matter here.
        if (line.at(0).toString().startsWith(QLatin1String("Note:")))
            shownNotes << line.at(0).toString();
    }
    QCOMPARE(shownNotes, notes);
}

// Each edit, undo and redo reaches the unit as the one line that carries it.
void TestLinkController::liveSendsEachChangeAsItIsMade()
{
    sim::SimulatedUnit unit(kez8());
    QString error;
    QVERIFY(unit.listen(0, error));
    LiveFixture live(unit);
    // The same configuration as the unit's, so going live finds nothing to settle and asks
    // nothing.
    live.document.loadText(writeConfigurationText(kez8()));

    live.controller.setLive(true);
    QVERIFY(live.upToDate());
    QVERIFY(live.controller.isLive());
    QCOMPARE(live.status, QStringLiteral("Live: 127.0.0.1:%1, up to date").arg(unit.port()));
    QVERIFY(live.frontEnd.questions.isEmpty()); // the two were the same
    // Counted once live tuning is up to date, which leaves the traffic of going live out of the
    // comparison below.
    const qsizetype before = unit.commandsReceived().size();

    live.document.edit({SettingEdit::Setting::ZoneVolume, 3, 0, -20});
    // The undo has to wait until the unit holds -20. Only the newest value is sent when changes
    // come quickly, so an undo made too early could leave nothing to send.
    QVERIFY(QTest::qWaitFor([&] { return unit.settings().holds("[VO3R-20]"); }, 10000));
    live.document.undoStack()->undo();
    QVERIFY(QTest::qWaitFor([&] { return unit.settings().holds("[VO3R-12]"); }, 10000));
    QVERIFY(live.upToDate());
    // The undo raises by 8 dB, so it goes up 3 dB at a time.
    QCOMPARE(settingLinesReceived(unit, before),
             (QByteArrayList{"[VO3R-20]", "[VO3R-17]", "[VO3R-14]", "[VO3R-12]"}));

    live.controller.setLive(false);
    QVERIFY(!live.controller.isLive());
    QCOMPARE(live.status, " Live tuning ended");
}

void TestLinkController::goingLiveSettlesADifference_data()
{
    QTest::addColumn<bool>("loaded"); // else the window holds nothing yet
    QTest::addColumn<LinkFrontEnd::LiveChoice>("choice");
    QTest::addColumn<bool>("live");
    QTest::addColumn<int>("unitVolume"); // zone 1's volume on both sides afterwards
    QTest::addColumn<int>("windowVolume");

    // The window has -40 dB and the unit -12 dB before the choice; Send Mine ends with the
    // window's value on both sides, Take the Unit's with the unit's.
    QTest::newRow("Send Mine") << true << LinkFrontEnd::LiveChoice::SendMine << true << -40 << -40;
    QTest::newRow("Take the Unit's")
        << true << LinkFrontEnd::LiveChoice::TakeUnits << true << -12 << -12;
    QTest::newRow("Cancel") << true << LinkFrontEnd::LiveChoice::Cancel << false << -12 << -40;
    // The choice in this row is never used: with nothing loaded there is no difference to ask
    // about.
    QTest::newRow("nothing loaded: the unit's is taken")
        << false << LinkFrontEnd::LiveChoice::Cancel << true << -12 << -12;
}

// Going live starts from a window and a unit that agree, as the user chose; Cancel leaves
// both as they were.
void TestLinkController::goingLiveSettlesADifference()
{
    QFETCH(bool, loaded);
    QFETCH(LinkFrontEnd::LiveChoice, choice);
    QFETCH(bool, live);
    QFETCH(int, unitVolume);
    QFETCH(int, windowVolume);

    sim::SimulatedUnit unit(kez8());
    QString error;
    QVERIFY(unit.listen(0, error));
    LiveFixture fixture(unit);
    if (loaded) {
        fixture.document.loadText(writeConfigurationText(kez8()));
        fixture.document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, -40});
    }
    fixture.frontEnd.liveAnswer = choice;
    QSignalSpy liveChanged(&fixture.controller, &LinkController::liveChanged);

    fixture.controller.setLive(true);
    // A refusal is announced through liveChanged too, with false, so the same wait serves the rows
    // that go live and the one that does not.
    QVERIFY(liveChanged.wait(10000));
    QCOMPARE(liveChanged.last().at(0).toBool(), live);
    if (live)
        QVERIFY(fixture.upToDate());
    QCOMPARE(fixture.frontEnd.questions, loaded ? QStringList{"live?"} : QStringList());
    // As in the verification, the window's value comes first and the unit's second.
    if (loaded)
        QCOMPARE(fixture.frontEnd.differences.value(0).text(), "zone 1 volume: -40 -> -12");
    QCOMPARE(unit.configuration().zone(1).volume, unitVolume);
    QCOMPARE(fixture.document.model().zone(1).volume, windowVolume);
    QCOMPARE(fixture.document.isLoaded(), true);
    if (choice == LinkFrontEnd::LiveChoice::TakeUnits) { // one step, taken back with undo
        QCOMPARE(fixture.document.undoStack()->undoText(),
                 QStringLiteral("Take 127.0.0.1:%1's configuration").arg(unit.port()));
        // Taking the unit's configuration changed the whole model as one undo step, so a single
        // undo brings back the -40 dB edited before going live.
        fixture.document.undoStack()->undo();
        QCOMPARE(fixture.document.model().zone(1).volume, -40);
    }
}

void TestLinkController::goingLiveNamesWhatGetsLouder_data()
{
    QTest::addColumn<QByteArrayList>("mine");
    QTest::addColumn<QByteArrayList>("units");
    QTest::addColumn<QStringList>("raises");
    QTest::addColumn<QString>("cannotSendMine");
    QTest::addColumn<bool>("live"); // after "Send Mine" is answered

    // The added line comes after the template's own volume line for zone 1 and replaces its value,
    // on each side separately.
    QTest::newRow("a 50 dB raise")
        << (templateLines(UnitModel::Kez8) << "[VO1R0]")
        << (templateLines(UnitModel::Kez8) << "[VO1R-50]")
        << QStringList{"Zone 1 volume: -50 dB -> 0 dB, sent in steps"} << "" << true;
    // From the template's -12 dB to -6 dB is exactly 6 dB. Steps begin above 6 dB, so this raise
    // is not listed.
    QTest::newRow("a raise of 6 dB goes at once")
        << (templateLines(UnitModel::Kez8) << "[VO1R-6]") << templateLines(UnitModel::Kez8)
        << QStringList{} << "" << true;
    // Sending cannot turn one model into another, so the reason is given in cannotSendMine and
    // live tuning does not start.
    QTest::newRow("a KEZ-16 against a KEZ-8")
        << templateLines(UnitModel::Kez16) << templateLines(UnitModel::Kez8) << QStringList{}
        << "the open configuration is a KEZ-16, the unit a KEZ-8" << false;
    // Without these three lines the unit's configuration says nothing about zone 2's audio. What a
    // raise would start from is then unknown, and the controller asks for another reading instead
    // of sending.
    QByteArrayList unreported = templateLines(UnitModel::Kez8);
    for (const char *line : {"[EO2M0]", "[BO2L0]", "[VO2R-12]"})
        unreported.removeOne(line);
    QTest::newRow("a zone the unit did not report")
        << templateLines(UnitModel::Kez8) << unreported << QStringList{}
        << "the unit's configuration lacks zone 2's audio settings; read it again" << false;
}

// The question before going live lists what "Send Mine" makes louder, and offers no "Send
// Mine" where the two can never be made equal; such an answer starts nothing.
void TestLinkController::goingLiveNamesWhatGetsLouder()
{
    QFETCH(QByteArrayList, mine);
    QFETCH(QByteArrayList, units);
    QFETCH(QStringList, raises);
    QFETCH(QString, cannotSendMine);
    QFETCH(bool, live);

    sim::SimulatedUnit unit(readConfiguration(joinKezLines(units)));
    QString error;
    QVERIFY(unit.listen(0, error));
    LiveFixture fixture(unit);
    fixture.document.loadText(joinKezLines(mine));
    const QByteArray before = writeConfigurationText(fixture.document.model());
    // Answered in every row, also where the question rules it out: the controller must refuse by
    // itself and not rely on the dialog to hide the choice.
    fixture.frontEnd.liveAnswer = LinkFrontEnd::LiveChoice::SendMine;
    QSignalSpy liveChanged(&fixture.controller, &LinkController::liveChanged);

    fixture.controller.setLive(true);
    QVERIFY(liveChanged.wait(10000));
    QCOMPARE(fixture.frontEnd.liveQuestion.raises, raises);
    QCOMPARE(fixture.frontEnd.liveQuestion.cannotSendMine, cannotSendMine);
    QCOMPARE(liveChanged.last().at(0).toBool(), live);
    // The refused answer must have touched neither side; the unit is compared with its starting
    // lines read afresh.
    if (!live) {
        QCOMPARE(writeConfigurationText(fixture.document.model()), before);
        QCOMPARE(writeConfigurationText(unit.configuration()),
                 writeConfigurationText(readConfiguration(joinKezLines(units))));
    }
}

void TestLinkController::liveSaysWhenTheUnitStopsAnswering_data()
{
    QTest::addColumn<bool>("silent"); // from the start; else to zone 1's volume only
    QTest::addColumn<QString>("message");

    QTest::newRow("silent from the start")
        << true << "Going live failed: 127.0.0.1:%1 did not answer.";
    QTest::newRow("a line sent live, never acknowledged")
        << false
        << "Live tuning with 127.0.0.1:%1 ended: the unit did not answer within 5 seconds. The "
           "unit may not "
           "hold: zone 1 volume. Every edit is kept in the window. Press Ctrl+L to go live again.";
}

// A unit that stops answering is told in words a person at the slider understands, within
// seconds; live tuning then ends, the edit kept.
void TestLinkController::liveSaysWhenTheUnitStopsAnswering()
{
    QFETCH(bool, silent);
    QFETCH(QString, message);

    sim::UnitFaults faults;
    if (silent)
        faults.silentAfter = 0;
    else
        faults.silentOn = "[VO1R";
    sim::SimulatedUnit unit(kez8(), faults);
    QString error;
    QVERIFY(unit.listen(0, error));
    LiveFixture live(unit);
    // Replaces the quick timings the fixture set, and must do so before going live. The 5 seconds
    // in the expected message come from these defaults.
    if (!silent)
        live.controller.setTimings(LinkTimings()); // a line waits 5 s, not an upload's 30 s
    live.document.loadText(writeConfigurationText(kez8()));
    live.controller.setLive(true);
    if (!silent) {
        QVERIFY(live.upToDate());
        live.document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, -20});
    }
    // Leaves room for the 5 seconds of the default timings. It waits for the message and not for
    // the status, as the message is what the user gets to see.
    QVERIFY(QTest::qWaitFor([&] { return !live.frontEnd.errors.isEmpty(); }, 20000));
    QCOMPARE(live.frontEnd.errors.front(), message.arg(unit.port()));
    QVERIFY(!live.controller.isLive());
    // Silent from the start, the window keeps the template's -12 dB; otherwise it keeps the edit
    // the unit never acknowledged.
    QCOMPARE(live.document.model().zone(1).volume, silent ? -12 : -20);
}

// Edits made faster than a line can be acknowledged do not queue up: the unit gets the
// newest value, and always the last one.
void TestLinkController::liveSendsTheNewestValueOnly()
{
    sim::UnitFaults faults;
    // Three times the 10 ms between the edits below, so several new values arrive while one line
    // is still waiting for its answer.
    faults.delayMs = 30; // a unit that takes its time over each line
    sim::SimulatedUnit unit(kez8(), faults);
    QString error;
    QVERIFY(unit.listen(0, error));
    LiveFixture live(unit);
    live.document.loadText(writeConfigurationText(kez8()));
    live.controller.setLive(true);
    QVERIFY(live.upToDate());
    const qsizetype before = unit.commandsReceived().size();

    BandLevels bands{};
    for (int step = 1; step <= 20; ++step) { // a slider dragged through 20 values
        // Index 4 is band 5, as bands are counted from 0 here and from 1 in the protocol. The
        // value runs from -9 at the first step to 10 at the last, so the final line is
        // "[EO2B5L10]".
        bands[4] = qint8(step - 10);
        // Held marks an edit as part of a drag still going on, so that the 20 edits merge into one
        // undo step.
        live.document.edit({SettingEdit::Setting::ZoneBands, 2, 0, bands, SettingEdit::Hold::Held});
        QTest::qWait(10);
    }
    // The same value once more without Held ends the drag. It adds no undo step of its own, hence
    // the count of 1.
    live.document.edit({SettingEdit::Setting::ZoneBands, 2, 0, bands}); // let go
    QCOMPARE(live.document.undoStack()->count(), 1);
    QVERIFY(live.upToDate());
    const QByteArrayList sent = settingLinesReceived(unit, before);
    // Had each edit been sent there would be at least 20 lines. The exact number depends on
    // timing, so only the upper limit is checked, along with the last line.
    QVERIFY2(sent.size() < 20, sent.join(" ").constData());
    QCOMPARE(sent.last(), "[EO2B5L10]");
    QVERIFY(unit.settings().holds("[EO2B5L10]"));
}

// A unit that goes away ends live tuning; the window keeps every edit and says which
// settings the unit may not hold.
void TestLinkController::lostLinkEndsLiveKeepingEveryEdit()
{
    // Held by pointer so that the test can destroy the unit, and with it the connection, while
    // live tuning is running.
    auto unit = std::make_unique<sim::SimulatedUnit>(kez8());
    QString error;
    QVERIFY(unit->listen(0, error));
    LiveFixture live(*unit);
    live.document.loadText(writeConfigurationText(kez8()));
    live.controller.setLive(true);
    QVERIFY(live.upToDate());
    // Created after live tuning has begun, so the signal waited for below is the one that ends it.
    QSignalSpy liveChanged(&live.controller, &LinkController::liveChanged);

    live.document.edit({SettingEdit::Setting::ZoneVolume, 4, 0, -33});
    // Follows the edit directly, with no wait between them, so the change to zone 4 is still
    // unacknowledged when the link goes and has to be named in the message.
    unit.reset(); // gone before it answers

    QVERIFY(liveChanged.wait(10000));
    QCOMPARE(liveChanged.last().at(0).toBool(), false);
    QVERIFY(!live.controller.isLive());
    QCOMPARE(live.document.model().zone(4).volume, -33);
    // One loss gives one message: the closed connection and the unsent setting are told together,
    // not one after the other.
    QCOMPARE(live.frontEnd.errors.size(), 1);
    const QString message = live.frontEnd.errors.front();
    QVERIFY2(message.contains("the unit closed the connection"), qPrintable(message));
    QVERIFY2(message.contains("The unit may not hold: zone 4 volume."), qPrintable(message));
    // The status bar names the setting as well, so it can still be read after the message has been
    // dismissed.
    QVERIFY2(live.status.contains("zone 4 volume"), qPrintable(live.status));
}

// A report lays out text, which takes a GUI application (offscreen in the tests).
QTEST_MAIN(TestLinkController)
#include "tst_linkcontroller.moc"
