// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remoterig.h"
#include "telnetwindow.h"
#include "uitesthelpers.h"

#include "document/linkcontroller.h"
#include "simulatedunit.h"
#include "ui/inputquerydialog.h"
#include "ui/remotecontroldialog.h"
#include "ui/selectionlist.h"
#include "ui/windowremote.h"
#include "ui/zoneaudiopage.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeWidget>

using namespace kez;
using namespace kez::test;

namespace {

/// The window in Telnet Mode on `unit` with a new KEZ-8 configuration, not yet live.
std::unique_ptr<MainWindow> newKez8Window(const sim::SimulatedUnit &unit)
{
    auto window = telnetWindow(unit);
    window->action("New KEZ-8")->trigger();
    reactivate(window.get());
    window->pages()->setFocus();
    return window;
}

/// A KEZ-8 window gone live on `unit` with Ctrl+L, once it is up to date; else nothing.
std::unique_ptr<MainWindow> liveKez8Window(const sim::SimulatedUnit &unit)
{
    auto window = newKez8Window(unit);
    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_L));
    return upToDate(*window) ? std::move(window) : nullptr;
}

/// Opens the dialog with the keyboard, as the user does; nullptr when it did not show.
RemoteControlDialog *openRemote(MainWindow &window)
{
    pressKeys(&window, QKeySequence(Qt::CTRL | Qt::Key_R));
    RemoteControlDialog *dialog = window.remote()->dialog();
    if (!dialog || !QTest::qWaitFor([dialog] { return dialog->isVisible(); }, 10000))
        return nullptr;
    return dialog;
}

/// Chooses the loopback address and a free port, and presses Start; false when the remote
/// did not start.
bool startOnLoopback(RemoteControlDialog &dialog)
{
    const int loopback = dialog.addressList()->findData(QStringLiteral("127.0.0.1"));
    if (loopback < 0)
        return false;
    pickItem(dialog.addressList(), loopback);
    dialog.portBox()->setValue(0);
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton, {},
                      dialog.startButton()->rect().center());
    return QTest::qWaitFor([&dialog] { return dialog.stopButton()->isEnabled(); }, 10000);
}

/// The URL the dialog shows, with `path` in place of its own.
QUrl shownUrl(const RemoteControlDialog &dialog, const QString &path, const QString &scheme = "http")
{
    QUrl url(dialog.urlLabel()->text());
    url.setScheme(scheme);
    url.setPath(path);
    return url;
}

/// Pairs with the code the dialog shows; the token, empty when that failed.
QByteArray pairWithShownCode(const RemoteControlDialog &dialog)
{
    QNetworkAccessManager network;
    QNetworkRequest request(shownUrl(dialog, "/api/pair"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const QString code = dialog.codeLabel()->text().remove(u' ');
    const HttpReply reply = httpRequest(network, "POST", request,
                                        QJsonDocument(QJsonObject{{"code", code}}).toJson());
    return reply.status == 200 ? reply.json().value("token").toString().toLatin1() : QByteArray();
}

/// A phone paired with the shown code and connected; it has had its first state.
std::unique_ptr<Phone> connectPhone(const RemoteControlDialog &dialog, QByteArray *token = nullptr)
{
    const QByteArray paired = pairWithShownCode(dialog);
    if (paired.isEmpty())
        return nullptr;
    if (token)
        *token = paired;
    auto phone = std::make_unique<Phone>();
    phone->open(shownUrl(dialog, "/api/live", "ws"), {{"Authorization", "Bearer " + paired}});
    if (!phone->waitForState())
        return nullptr;
    return phone;
}

int stateStatus(const RemoteControlDialog &dialog, const QByteArray &token)
{
    QNetworkAccessManager network;
    QNetworkRequest request(shownUrl(dialog, "/api/state"));
    request.setRawHeader("Authorization", "Bearer " + token);
    return httpRequest(network, "GET", request).status;
}

QSet<QByteArray> volumeLinesFor(const sim::SimulatedUnit &unit, int zone)
{
    QSet<QByteArray> lines;
    for (const QByteArray &line : unit.commandsReceived()) {
        if (line.startsWith("[VO" + QByteArray::number(zone) + "R"))
            lines << line;
    }
    return lines;
}

void clickCentre(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class TestRemoteControl : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }
    void phoneEditsAreTheWindowsEdits();
    void startingOffersToGoLive_data();
    void startingOffersToGoLive();
    void remoteStopsWithTheConfiguration_data();
    void remoteStopsWithTheConfiguration();
    void qrCodeReadsAsTheAddress();
    void pageInABrowserTunesTheWindow();
};

// Live on the unit, a phone's edit is the window's: it shows on the page, reaches the unit,
// and the window's Undo takes it back on the unit and the phone. A forgotten phone and
// Stop end the phones' connections.
void TestRemoteControl::phoneEditsAreTheWindowsEdits()
{
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez8));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = liveKez8Window(unit);
    QVERIFY(window);
    const int before = window->model().zone(3).volume;
    const int after = before - 8;

    RemoteControlDialog *dialog = openRemote(*window);
    QVERIFY(dialog);
    QVERIFY(startOnLoopback(*dialog)); // live already: no question
    QLabel *phones = window->remote()->statusLabel();
    QCOMPARE(phones->text(), "Remote: no phones");
    QVERIFY(phones->isVisible());
    const QString firstCode = dialog->codeLabel()->text();
    clickCentre(dialog->newCodeButton());
    QCOMPARE(dialog->codeLabel()->text(), window->remote()->server()->pairing().code());
    QVERIFY(dialog->codeLabel()->text() != firstCode);
    QByteArray token;
    auto phone = connectPhone(*dialog, &token);
    QVERIFY(phone);
    QVERIFY(phone->state().value("live").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(phone->state().value("status").toString(),
                              window->statusText().trimmed(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(phones->text(), "Remote: 1 phone", 10000);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->phoneList()->topLevelItemCount(), 1, 10000);
    QCOMPARE(dialog->phoneList()->topLevelItem(0)->text(0), "Phone 1");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->phoneList()->topLevelItem(0)->text(2).isEmpty(), 10000);
    if (const QString shot = qEnvironmentVariable("KEZ_GRAB_REMOTE_DIALOG"); !shot.isEmpty())
        QVERIFY(dialog->grab().save(shot));

    // Closed, the dialog leaves the remote running.
    dialog->close();
    reactivate(window.get());
    phone->send({{"type", "set"}, {"zone", 3}, {"field", "volume"}, {"value", after}});
    ZoneAudioPage *page = window->zoneAudioPage();
    QTRY_COMPARE_WITH_TIMEOUT(page->zoneList()->currentRow(), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(page->volumeSlider()->value(), after, 10000);
    QVERIFY(window->windowTitle().endsWith(u'*'));
    QCOMPARE(caption(window->undoAction()), "Undo Zone 3 volume (phone)");
    QTRY_VERIFY_WITH_TIMEOUT(unit.settings().holds("[VO3R" + QByteArray::number(after) + "]"),
                             10000);

    pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(page->volumeSlider()->value(), before);
    QTRY_VERIFY_WITH_TIMEOUT(unit.settings().holds("[VO3R" + QByteArray::number(before) + "]"),
                             10000);
    QTRY_COMPARE_WITH_TIMEOUT(zoneOf(phone->state(), 3).value("volume").toInt(), before, 10000);
    QVERIFY(!window->windowTitle().endsWith(u'*'));

    // Forget: the phone's token is refused at once, and its connection closes.
    QCOMPARE(openRemote(*window), dialog);
    QWidget *forget = dialog->phoneList()->itemWidget(dialog->phoneList()->topLevelItem(0), 3);
    QVERIFY(forget);
    clickCentre(forget);
    QTRY_VERIFY_WITH_TIMEOUT(phone->closed, 10000);
    QCOMPARE(stateStatus(*dialog, token), 401);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->phoneList()->topLevelItemCount(), 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(phones->text(), "Remote: no phones", 10000);

    // Stop closes the connections of the phones still there.
    auto second = connectPhone(*dialog);
    QVERIFY(second);
    clickCentre(dialog->stopButton());
    QTRY_VERIFY_WITH_TIMEOUT(second->closed, 10000);
    QVERIFY(!window->remote()->isRunning());
    QVERIFY(!phones->isVisible());
    QVERIFY(dialog->startButton()->isEnabled());
}

void TestRemoteControl::startingOffersToGoLive_data()
{
    QTest::addColumn<bool>("goLive");
    QTest::newRow("Go Live") << true;
    QTest::newRow("Not Now") << false;
}

// Not live, Start offers to go live. Taken, the phones' edits reach the unit; declined,
// they change the window's document only, and the phones are told so.
void TestRemoteControl::startingOffersToGoLive()
{
    QFETCH(bool, goLive);
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez8));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = newKez8Window(unit);
    RemoteControlDialog *dialog = openRemote(*window);
    QVERIFY(dialog);

    QString question;
    answerNextQuestion(goLive ? QMessageBox::Yes : QMessageBox::No, &question);
    QVERIFY(startOnLoopback(*dialog));
    QTRY_VERIFY_WITH_TIMEOUT(!question.isEmpty(), 10000);
    if (goLive)
        QVERIFY(upToDate(*window));
    auto phone = connectPhone(*dialog);
    QVERIFY(phone);
    QCOMPARE(phone->state().value("live").toBool(), goLive);
    if (!goLive)
        QCOMPARE(phone->state().value("status").toString(), "Not live: edits stay in the window");

    phone->send({{"type", "set"}, {"zone", 2}, {"field", "volume"}, {"value", -30}});
    QTRY_COMPARE_WITH_TIMEOUT(window->model().zone(2).volume, -30, 10000);
    QVERIFY(window->windowTitle().endsWith(u'*'));
    if (goLive) {
        QTRY_VERIFY_WITH_TIMEOUT(unit.settings().holds("[VO2R-30]"), 10000);
        QVERIFY(upToDate(*window)); // else ending asks whether to stop sending
        // Ending live tuning tells the phones.
        dialog->close();
        reactivate(window.get());
        pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QTRY_VERIFY_WITH_TIMEOUT(!phone->state().value("live").toBool(), 10000);
        QCOMPARE(phone->state().value("status").toString(), "Not live: edits stay in the window");
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(phone->state().value("zones").isArray() &&
                                     zoneOf(phone->state(), 2).value("volume").toInt() == -30,
                                 10000);
        QVERIFY(volumeLinesFor(unit, 2).isEmpty());
        QCOMPARE(window->document().reportDetails().changesNotHeld.size(), 1);
    }
}

void TestRemoteControl::remoteStopsWithTheConfiguration_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("New KEZ-16") << "New KEZ-16";
    QTest::newRow("Exit") << "Exit";
}

// Loading another configuration, or leaving, stops the remote and closes the phones'
// connections once the unsaved changes are settled.
void TestRemoteControl::remoteStopsWithTheConfiguration()
{
    QFETCH(QString, command);
    auto window = loadedWindow(kez8With());
    RemoteControlDialog *dialog = openRemote(*window);
    QVERIFY(dialog);
    QVERIFY(startOnLoopback(*dialog)); // File Mode: nothing to go live on, no question
    auto phone = connectPhone(*dialog);
    QVERIFY(phone);
    phone->send({{"type", "set"}, {"zone", 1}, {"field", "volume"}, {"value", -30}});
    QTRY_VERIFY_WITH_TIMEOUT(window->isModified(), 10000);

    // Kept, the changes keep the remote too.
    answerNextQuestion(QMessageBox::Cancel);
    window->action(command)->trigger();
    QVERIFY(window->remote()->isRunning());
    QVERIFY(!phone->closed);

    answerNextQuestion(QMessageBox::Discard);
    window->action(command)->trigger();
    QVERIFY(!window->remote()->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(phone->closed, 10000);
}

// The QR code the dialog shows reads as the address it shows.
void TestRemoteControl::qrCodeReadsAsTheAddress()
{
    const QString reader = QStandardPaths::findExecutable("zbarimg");
    if (reader.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    auto window = loadedWindow(kez8With());
    RemoteControlDialog *dialog = openRemote(*window);
    QVERIFY(dialog);
    QVERIFY(startOnLoopback(*dialog));
    QTemporaryDir dir;
    const QString picture = dir.filePath("qr.png");
    QVERIFY(dialog->qrLabel()->pixmap().save(picture));

    QProcess zbar;
    zbar.start(reader, {"--raw", "-q", picture});
    QVERIFY(zbar.waitForFinished(30000));
    QCOMPARE(zbar.exitCode(), 0);
    const QString read = QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
    QVERIFY(read.startsWith("http://127.0.0.1:"));
    QCOMPARE(read, dialog->urlLabel()->text());
}

// The page in headless Chromium, paired with the code the dialog shows, moves zone 2's
// volume with the arrow keys: the window's document and the unit follow.
void TestRemoteControl::pageInABrowserTunesTheWindow()
{
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez8));
    QString error;
    QVERIFY(unit.listen(0, error));
    auto window = liveKez8Window(unit);
    QVERIFY(window);
    RemoteControlDialog *dialog = openRemote(*window);
    QVERIFY(dialog);
    QVERIFY(startOnLoopback(*dialog));

    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(QStringLiteral(BROWSER_PYTHON),
                  {QStringLiteral(BROWSER_TEST), "--url", dialog->urlLabel()->text(), "--code",
                   dialog->codeLabel()->text().remove(u' ')});
    // The server answers the browser from this loop, so the wait must keep it turning.
    QTRY_VERIFY_WITH_TIMEOUT(browser.state() == QProcess::NotRunning, 180000);
    const QString output = QString::fromLatin1(browser.readAll());
    if (browser.exitCode() == 77)
        QSKIP(qPrintable(output.trimmed()));
    QVERIFY2(browser.exitStatus() == QProcess::NormalExit && browser.exitCode() == 0,
             qPrintable(output));
    const QRegularExpressionMatch expects =
        QRegularExpression("^expects: (\\[VO2R(-?\\d+)\\])$", QRegularExpression::MultilineOption)
            .match(output);
    QVERIFY2(expects.hasMatch(), qPrintable(output));
    QTRY_VERIFY_WITH_TIMEOUT(unit.settings().holds(expects.captured(1).toLatin1()), 10000);
    QCOMPARE(window->model().zone(2).volume, expects.captured(2).toInt());
    QVERIFY(window->windowTitle().endsWith(u'*'));
}

QTEST_MAIN(TestRemoteControl)
#include "tst_remotecontrol.moc"
