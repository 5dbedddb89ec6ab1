#include "common/configurations.h"
#include "common/quicktimings.h"

#include "document/configdocument.h"
#include "document/linkcontroller.h"
#include "document/linkfrontend.h"
#include "simulatedunit.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace kez;
using namespace kez::test;

namespace {

/// Answers the controller's questions from a script and keeps what it was told.
class ScriptedFrontEnd : public LinkFrontEnd
{
public:
    bool discardAnswer = true;
    bool confirmAnswer = false; ///< Cancel, the default answer
    QString fileToOpen;
    std::optional<QString> hostAnswer; ///< none: the prompt is cancelled
    std::optional<QString> deviceAnswer;

    QStringList questions;
    QStringList errors;
    QString differencesHeading;
    QList<SettingDifference> differences;

    void commitEdits() override {}
    bool confirmDiscard() override
    {
        questions << QStringLiteral("discard?");
        return discardAnswer;
    }
    bool confirm(const QString &question) override
    {
        questions << question;
        return confirmAnswer;
    }
    QString chooseFileToOpen(const QString &, const QString &) override { return fileToOpen; }
    QString chooseFileToSave(const QString &, const QString &) override { return {}; }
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
    void showDifferences(const QString &heading,
                         const QList<SettingDifference> &shown) override
    {
        differencesHeading = heading;
        differences = shown;
    }
};

/// A document as an installer has it: a file loaded, one edit not yet saved.
void openSiteFile(ConfigDocument &document)
{
    document.loadText(joinKezLines(templateLines(UnitModel::Kez8) << "[NO3\"Patio\"]"));
    document.markSaved(QStringLiteral("site.kez"));
    document.model().zone(1).volume = -40;
}

/// Runs a command and waits until the controller says it ended `count` times.
bool runCommand(LinkController &controller, void (LinkController::*command)(), int count = 1)
{
    QSignalSpy finished(&controller, &LinkController::commandFinished);
    (controller.*command)();
    return finished.size() >= count || QTest::qWaitFor([&] { return finished.size() >= count; },
                                                       20000);
}

} // namespace

class TestLinkController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void failedImportKeepsTheOpenConfiguration_data();
    void failedImportKeepsTheOpenConfiguration();
    void refusedQuestionSendsNothing_data();
    void refusedQuestionSendsNothing();
    void verifyAfterExportNamesTheDifferingSettings_data();
    void verifyAfterExportNamesTheDifferingSettings();
};

// Each case starts from a program that remembers nothing.
void TestLinkController::init()
{
    QSettings().clear();
}

void TestLinkController::failedImportKeepsTheOpenConfiguration_data()
{
    QTest::addColumn<LinkController::Mode>("mode");
    QTest::addColumn<int>("silentAfter"); // the simulated unit's faults, -1 for none
    QTest::addColumn<int>("closeAfter");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<bool>("unreachable"); // nothing listens where the host points
    QTest::addColumn<QString>("file");     // what the file chooser answers in File Mode
    QTest::addColumn<QString>("error");    // how the last message begins; empty: none
    QTest::addColumn<QString>("textEnd");  // empty: the text is the one that was open

    const auto file = LinkController::Mode::File;
    const auto serial = LinkController::Mode::Serial;
    const auto telnet = LinkController::Mode::Telnet;
    QTest::newRow("file chooser cancelled") << file << -1 << -1 << false << false << "" << ""
                                            << "";
    QTest::newRow("file missing") << file << -1 << -1 << false << false << "missing.kez"
                                  << "Cannot read " << "";
    QTest::newRow("no serial port chosen") << serial << -1 << -1 << false << false << ""
                                           << "No serial port was chosen." << "";
    QTest::newRow("unit unreachable") << telnet << -1 << -1 << false << true << ""
                                      << "Import from host: 127.0.0.1:1 failed: " << "";
    QTest::newRow("unit falls silent")
        << telnet << 4 << -1 << false << false << "" << "Import from host: 127.0.0.1:"
        << "Breaking; no response in 30 seconds\r\n";
    QTest::newRow("unit hangs up") << telnet << -1 << 6 << false << false << ""
                                   << "Import from host: 127.0.0.1:"
                                   << "[NEP1\"Preset Name 1\"]\r\n";
    QTest::newRow("echoing line, nobody behind it")
        << telnet << 0 << -1 << true << false << ""
        << "Import from host: 127.0.0.1:"
        << "[][QXSB]\r\nBreaking; no response in 30 seconds\r\n";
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

    sim::UnitFaults faults;
    faults.silentAfter = silentAfter;
    faults.closeAfter = closeAfter;
    faults.echo = echo;
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez16), faults);
    QString listenError;
    QVERIFY(unit.listen(0, listenError));
    QTemporaryDir folder;

    ConfigDocument document;
    ScriptedFrontEnd frontEnd;
    LinkController controller(document, frontEnd);
    controller.setTimings(quickTimings());
    openSiteFile(document);
    const QByteArray textBefore = document.text();
    frontEnd.hostAnswer = QStringLiteral("127.0.0.1:%1").arg(unreachable ? 1 : unit.port());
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
    QCOMPARE(controller.mode(), mode);

    QVERIFY(runCommand(controller, &LinkController::importConfiguration));
    QCOMPARE(frontEnd.questions.value(0), "discard?");
    if (error.isEmpty())
        QVERIFY2(frontEnd.errors.isEmpty(), qPrintable(frontEnd.errors.join('\n')));
    else
        QVERIFY2(frontEnd.errors.value(frontEnd.errors.size() - 1).startsWith(error),
                 qPrintable(frontEnd.errors.join('\n')));
    QVERIFY(document.isLoaded());
    QCOMPARE(document.name(), "site.kez");
    QCOMPARE(document.model().zoneNames[2], QByteArray("Patio"));
    QCOMPARE(document.model().zone(1).volume, -40);
    QVERIFY(document.isModified());
    if (textEnd.isEmpty())
        QCOMPARE(document.text(), textBefore);
    else
        QVERIFY2(document.text().endsWith(textEnd.toLatin1()), document.text().right(80));
}

void TestLinkController::refusedQuestionSendsNothing_data()
{
    QTest::addColumn<bool>("importing"); // else exporting
    QTest::addColumn<QString>("question");

    QTest::newRow("unsaved changes kept") << true << "discard?";
    QTest::newRow("sending refused")
        << false << "Send %1 lines to 127.0.0.1:%2? This replaces the unit's configuration.";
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
    const ConfigDocument::State before = document.state();
    frontEnd.hostAnswer = QStringLiteral("127.0.0.1:%1").arg(unit.port());
    controller.selectTelnetMode();
    frontEnd.discardAnswer = false;
    frontEnd.confirmAnswer = false;

    QVERIFY(runCommand(controller, importing ? &LinkController::importConfiguration
                                             : &LinkController::exportConfiguration));
    if (!importing)
        question = question.arg(writeConfiguration(document.model()).size()).arg(unit.port());
    QCOMPARE(frontEnd.questions, QStringList{question});
    QVERIFY(!controller.busy());
    QTest::qWait(50); // a connection that was opened would have been taken by now
    QVERIFY(unit.commandsReceived().isEmpty());
    QCOMPARE(writeConfigurationText(unit.configuration()),
             writeConfigurationText(templateModel(UnitModel::Kez16)));
    QCOMPARE(document.state().model.zone(1).volume, before.model.zone(1).volume);
    QCOMPARE(document.text(), before.text);
    QVERIFY(document.isModified());
}

void TestLinkController::verifyAfterExportNamesTheDifferingSettings_data()
{
    QTest::addColumn<QByteArray>("ignoredLine"); // acknowledged by the unit, never applied
    QTest::addColumn<QStringList>("differences");
    QTest::addColumn<QString>("status");

    QTest::newRow("unit holds it all") << QByteArray() << QStringList() << " Verified: ";
    QTest::newRow("unit drops a name")
        << QByteArray("NO3") << QStringList{"zone 3 name: \"Patio\" -> \"Zone Name 3\""}
        << " Verify failed: ";
}

// After an Export that every line of was acknowledged, the unit is read back; what it does
// not hold is named setting by setting.
void TestLinkController::verifyAfterExportNamesTheDifferingSettings()
{
    QFETCH(QByteArray, ignoredLine);
    QFETCH(QStringList, differences);
    QFETCH(QString, status);

    sim::UnitFaults faults;
    faults.ignoreOn = ignoredLine;
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez8), faults);
    QString error;
    QVERIFY(unit.listen(0, error));
    ConfigDocument document;
    ScriptedFrontEnd frontEnd;
    LinkController controller(document, frontEnd);
    controller.setTimings(quickTimings());
    controller.setVerifiesAfterExport(true);
    QSignalSpy statuses(&controller, &LinkController::statusChanged);
    frontEnd.hostAnswer = QStringLiteral("127.0.0.1:%1").arg(unit.port());
    controller.selectTelnetMode();
    openSiteFile(document);
    frontEnd.confirmAnswer = true;

    QVERIFY(runCommand(controller, &LinkController::exportConfiguration, 2));
    QStringList shown;
    for (const SettingDifference &difference : frontEnd.differences)
        shown << difference.text();
    QCOMPARE(shown, differences);
    if (!differences.isEmpty())
        QCOMPARE(frontEnd.differencesHeading,
                 "The unit does not hold what was sent (sent -> held):");
    QVERIFY2(statuses.last().at(0).toString().startsWith(status),
             qPrintable(statuses.last().at(0).toString()));
    QCOMPARE(document.name(), QStringLiteral("127.0.0.1:%1").arg(unit.port()));
    QVERIFY(!document.isModified()); // the unit acknowledged every line
}

QTEST_GUILESS_MAIN(TestLinkController)
#include "tst_linkcontroller.moc"
