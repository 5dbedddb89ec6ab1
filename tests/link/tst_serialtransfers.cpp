// SPDX-License-Identifier: GPL-3.0-or-later
#include "linktesthelpers.h"

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/templates.h"
#include "link/seriallink.h"
#include "link/serialtransfers.h"
#include "link/transferreport.h"
#include "simulatedunit.h"
#include "unitchannels.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

using namespace kez;
using namespace kez::test;

namespace {

/// A unit on a pseudo-terminal that says what a test scripts: `dump` after "[QXSB]",
/// `hello` after "[]" unless `silentToHello`, and reply k after the k-th other command.
/// With `echo` every byte comes back first, as on a looped-back line.
class ScriptedSerialUnit : public QObject
{
public:
    // Left empty, the request is answered with a write of no bytes, which is how the tests below
    // get a unit that stays silent to a download.
    QByteArray dump;
    QByteArray hello = "()";
    bool silentToHello = false;
    // Used front to back, once each. When they run out, further commands get no answer, so an
    // upload that needs one more runs into its time-out.
    QByteArrayList replies;
    // Grows for the life of the unit and includes the "[]" greeting, so a test can check the exact
    // order and number of bytes sent.
    QByteArray received;
    bool echo = false;

    ScriptedSerialUnit()
    {
        QString error;
        m_channel.reset(sim::PtyChannel::open(error));
        QVERIFY2(m_channel, qPrintable(error));
        // The tests look at the chunk just read, not at `received`: "[]" counts as the greeting
        // only when it arrives on its own, and a chunk holding several commands uses up one reply.
        connect(m_channel.get(), &sim::UnitChannel::bytesReceived, this,
                [this](const QByteArray &bytes) {
                    // The echo goes out before the answer, so the link reads its own command first
                    // and must tell it from what the unit says.
                    if (echo)
                        m_channel->write(bytes);
                    received += bytes;
                    if (bytes.contains("[QXSB]"))
                        m_channel->write(dump);
                    else if (bytes == "[]" && !silentToHello)
                        m_channel->write(hello);
                    else if (bytes != "[]" && bytes.contains(']') && m_reply < replies.size())
                        m_channel->write(replies[m_reply++]);
                });
    }
    // Needs the channel, so it must be read before unplug() destroys it.
    QString path() const { return m_channel->devicePath(); }
    void send(const QByteArray &bytes) { m_channel->write(bytes); }
    /// Closes the terminal's controlling side, as a USB adapter does that is pulled out.
    void unplug() { m_channel.reset(); }

private:
    std::unique_ptr<sim::PtyChannel> m_channel;
    // Index of the next reply. Neither the greeting nor the dump request moves it, so replies[0]
    // belongs to the first line of an upload.
    int m_reply = 0;
};

/// Everything the link's receive handler shows.
struct Shown
{
    QByteArray text;
    // The lambda keeps the address of this object, so it must not be moved or copied, and no bytes
    // may be delivered once it is gone.
    explicit Shown(SerialLink &link)
    {
        QObject::connect(&link, &SerialLink::received, &link,
                         [this](const QByteArray &bytes, qsizetype) { text += bytes; });
    }
};

} // namespace

// Runs downloads and uploads over pseudo-terminals, against either a simulated unit with a whole
// configuration or a scripted one that misbehaves in a chosen way. Most tests open the link on the
// unit's path, run one transfer to its end and compare the outcome, the words for the user and the
// bytes seen on both sides.
class TestSerialTransfers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in this order. A slot whose name ends in _data is not a test
    // itself but fills the table of rows for the slot it is named after.
    void openFailure();
    void downloadFromUnit();
    void bytesAfterTheMarkerStayUnread();
    void silentUnitEndsTheDownload();
    void uploadToUnit();
    void uploadAcknowledgements_data();
    void uploadAcknowledgements();
    void uploadWithClosedPortSendsNothing();
    void uploadHandshake_data();
    void uploadHandshake();
    void slowUnitMeetsTheUploadDeadline();
    void silentUnitIsNotAnsweringUnit();
    void dumpEnds_data();
    void dumpEnds();
    void tricklingUnitMeetsTheDeadline();
    void dumpEndings_data();
    void dumpEndings();
    void staleBytesNeverAcknowledge();
    void lostDevice_data();
    void lostDevice();
    void cancelEndsAtOnce_data();
    void cancelEndsAtOnce();
    void cancelNamesTheLinesHeld();
};

void TestSerialTransfers::openFailure()
{
    SerialLink link;
    QString error;
    QVERIFY(!link.open(QStringLiteral("/dev/kez-no-such-port"), error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!link.isOpen());
}

void TestSerialTransfers::downloadFromUnit()
{
    const ConfigModel configuration = templateModel(UnitModel::Kez8);
    sim::SimulatedUnit unit(configuration);
    QString error;
    const QString path = unit.openPty(error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));

    SerialLink link;
    QVERIFY2(link.open(path, error), qPrintable(error));
    Shown shown(link);
    SerialDownload download(link, quickTimings());
    QVERIFY(runToEnd(download));

    QCOMPARE(download.outcome(), Transfer::Outcome::Completed);
    QVERIFY(link.dumpComplete());
    // A download sends its request once and, unlike an upload, no "[]" before it.
    QCOMPARE(unit.commandsReceived(), QByteArrayList{"[QXSB]"});
    QVERIFY(shown.text.startsWith("[SD0]\r\n"));
    // The text stops at the marker itself, without the line end that may follow it.
    QVERIFY(shown.text.endsWith("\r\n[QXSB]"));
    ConfigModel read = readConfiguration(shown.text);
    // The models are compared in written form, so they are equal when they would give the same
    // lines.
    QCOMPARE(writeConfiguration(read), writeConfiguration(configuration));
}

void TestSerialTransfers::bytesAfterTheMarkerStayUnread()
{
    ScriptedSerialUnit unit;
    // The first 13 bytes, up to the end of the marker, belong to the dump. The 8 bytes
    // "\r\n[IRL0]" after it must stay in the link.
    unit.dump = "[SD0]\r\n[QXSB]\r\n[IRL0]";
    SerialLink link;
    QString error;
    QVERIFY2(link.open(unit.path(), error), qPrintable(error));
    Shown shown(link);
    SerialDownload download(link, quickTimings());
    QVERIFY(runToEnd(download));
    QCOMPARE(download.outcome(), Transfer::Outcome::Completed);
    QCOMPARE(shown.text, QByteArray("[SD0]\r\n[QXSB]"));

    // The next bytes bring the ones left behind with them.
    unit.send("X");
    // 13 bytes shown, 8 left behind and the new "X" make 22, in the order they were sent. The
    // comparison is retried because the bytes cross the terminal only while events are handled.
    QTRY_COMPARE(shown.text, QByteArray("[SD0]\r\n[QXSB]\r\n[IRL0]X"));
}

void TestSerialTransfers::silentUnitEndsTheDownload()
{
    ScriptedSerialUnit unit;
    SerialLink link;
    QString error;
    QVERIFY2(link.open(unit.path(), error), qPrintable(error));
    SerialDownload download(link, quickTimings());
    QVERIFY(runToEnd(download));
    QCOMPARE(download.outcome(), Transfer::Outcome::TimedOut);
    // The exact match also shows that the request is not repeated during the silence.
    QTRY_COMPARE(unit.received, QByteArray("[QXSB]"));
}

void TestSerialTransfers::uploadToUnit()
{
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez8));
    QString error;
    const QString path = unit.openPty(error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    SerialLink link;
    QVERIFY2(link.open(path, error), qPrintable(error));

    ConfigModel edited = templateModel(UnitModel::Kez8);
    // The unit starts with the plain template, so these two edits make sure that the settings can
    // match at the end only if the upload changed them.
    edited.zone(2).balance = -20;
    edited.presets[4].name = "Jazz";
    const QByteArrayList lines = writeConfiguration(edited);
    SerialUpload upload(link, lines, quickTimings());
    Report report;
    report.attach(upload);
    QVERIFY(runToEnd(upload));

    QCOMPARE(upload.outcome(), Transfer::Outcome::Completed);
    QCOMPARE(unit.settings().lines(), commandLines(lines));
    // The greeting does not appear in the log: its first two entries already concern the first
    // line.
    QCOMPARE(report.logged.mid(0, 2), (QByteArrayList{"Sending: [SD0]", "Waiting for: (SD0)"}));
    QCOMPARE(report.statuses.back(), " Complete");
}

void TestSerialTransfers::uploadAcknowledgements_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Transfer::Outcome>("outcome");

    QTest::newRow("echo") << QByteArray("(SD0)\r\n") << Transfer::Outcome::Completed;
    QTest::newRow("any closing parenthesis") << QByteArray("(XX)") << Transfer::Outcome::Completed;
    QTest::newRow("a closing bracket") << QByteArray("]") << Transfer::Outcome::Completed;
    // The text holds neither ")" nor "]", the characters that acknowledge a line in the rows
    // above, so it counts as no answer and the upload waits on.
    QTest::newRow("ERROR alone waits for the time-out")
        << QByteArray("ERROR\r\n") << Transfer::Outcome::TimedOut;
}

void TestSerialTransfers::uploadAcknowledgements()
{
    QFETCH(QByteArray, reply);
    QFETCH(Transfer::Outcome, outcome);
    ScriptedSerialUnit unit;
    unit.replies = {reply};
    SerialLink link;
    QString error;
    QVERIFY2(link.open(unit.path(), error), qPrintable(error));
    SerialUpload upload(link, {"[SD0]"}, quickTimings());
    Report report;
    report.attach(upload);
    QVERIFY(runToEnd(upload));

    QCOMPARE(upload.outcome(), outcome);
    // The greeting comes first, then the line with no line end, and after a time-out the line is
    // not sent again.
    QCOMPARE(unit.received, QByteArray("[][SD0]"));
    const bool timedOut = outcome == Transfer::Outcome::TimedOut;
    QCOMPARE(report.logged.back(), timedOut ? QByteArray("Breaking; no response in 1 second")
                                            : QByteArray("Waiting for: (SD0)"));
    // Compares two truth values: the closing status must be there after a success and must be
    // missing after a time-out.
    QCOMPARE(report.statuses.back() == " Complete", !timedOut);
}

void TestSerialTransfers::uploadWithClosedPortSendsNothing()
{
    SerialLink link;
    SerialUpload upload(link, {"[SD0]"}, quickTimings());
    Report report;
    report.attach(upload);
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.outcome(), Transfer::Outcome::Failed);
    // The closed port is noticed before anything is reported, so the log and the status stay empty
    // and only the failure summary explains the outcome.
    QVERIFY(report.logged.isEmpty());
    QVERIFY(report.statuses.isEmpty());
    QCOMPARE(failureSummary(upload),
             "Export stopped before the first line: the serial port is not open");
}

void TestSerialTransfers::uploadHandshake_data()
{
    helloRows();
}

// An upload begins with "[]" as over telnet, so that a line that only echoes is found out.
void TestSerialTransfers::uploadHandshake()
{
    QFETCH(QByteArray, hello);
    QFETCH(bool, echo);
    ScriptedSerialUnit unit;
    unit.hello = hello;
    // A row with an empty hello means a unit that leaves "[]" unanswered.
    unit.silentToHello = hello.isEmpty();
    unit.echo = echo;
    unit.replies = {"(SD0)"};
    SerialLink link;
    QString error;
    QVERIFY2(link.open(unit.path(), error), qPrintable(error));
    SerialUpload upload(link, {"[SD0]"}, quickTimings());
    QVERIFY(runToEnd(upload));
    checkHello(upload);
    QVERIFY(unit.received.startsWith("[]"));
}

// Each acknowledgement comes well within the silence allowed, yet the whole upload is
// bounded: it ends at the deadline with the lines acknowledged by then.
void TestSerialTransfers::slowUnitMeetsTheUploadDeadline()
{
    sim::UnitFaults faults;
    faults.delayMs = 200;
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez8), faults);
    QString error;
    const QString path = unit.openPty(error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    SerialLink link;
    QVERIFY2(link.open(path, error), qPrintable(error));
    LinkTimings timings = quickTimings();
    timings.uploadDeadlineMs = 1000;
    SerialUpload upload(link, writeConfiguration(templateModel(UnitModel::Kez8)), timings);
    // Started after the upload is built, so the time checked covers the run and not the writing of
    // the configuration.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runToEnd(upload));
    checkUploadDeadline(upload, clock.elapsed());
}

// A unit that sends nothing at all is not one that stopped on the way.
void TestSerialTransfers::silentUnitIsNotAnsweringUnit()
{
    // Both rounds end in the same outcome. Only the reason differs, and it depends on whether any
    // bytes came before the silence.
    for (const bool answersFirst : {false, true}) {
        ScriptedSerialUnit unit;
        if (answersFirst)
            unit.dump = "[SD0]\r\n[IRL0]\r\n";
        SerialLink link;
        QString error;
        QVERIFY2(link.open(unit.path(), error), qPrintable(error));
        SerialDownload download(link, quickTimings());
        QVERIFY(runToEnd(download));
        QCOMPARE(download.outcome(), Transfer::Outcome::TimedOut);
        QCOMPARE(failureReason(download),
                 answersFirst ? "the unit stopped answering before the end of its configuration"
                              : "the unit did not answer (is it switched on and on this port?)");
    }
}

void TestSerialTransfers::dumpEnds_data()
{
    dumpEndRows();
}

void TestSerialTransfers::dumpEnds()
{
    QFETCH(QByteArray, dump);
    QFETCH(bool, echo);

    ScriptedSerialUnit unit;
    unit.dump = dump;
    // With the echo on, the request "[QXSB]" comes back ahead of the dump, and it reads exactly
    // like the end marker.
    unit.echo = echo;
    SerialLink link;
    QString error;
    QVERIFY2(link.open(unit.path(), error), qPrintable(error));
    Shown shown(link);
    SerialDownload download(link, quickTimings());
    QVERIFY(runToEnd(download));
    checkDumpEnd(download, shown.text);
}

// Each byte restarts the silence, so only the deadline ends a unit that trickles.
void TestSerialTransfers::tricklingUnitMeetsTheDeadline()
{
    ScriptedSerialUnit unit;
    QTimer trickle;
    const QByteArray text = writeConfigurationText(templateModel(UnitModel::Kez8));
    qsizetype sent = 0;
    QObject::connect(&trickle, &QTimer::timeout, &unit, [&] { unit.send(text.mid(sent++, 1)); });
    // One byte every 50 ms gives about 20 bytes within the deadline of 1000 ms set below. The
    // unit's own dump is empty, so these are the only bytes it sends.
    trickle.start(50);
    SerialLink link;
    QString error;
    QVERIFY2(link.open(unit.path(), error), qPrintable(error));
    LinkTimings timings = quickTimings();
    timings.deadlineMs = 1000;
    SerialDownload download(link, timings);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.outcome(), Transfer::Outcome::TooSlow);
    // The number of bytes depends on timing, so it is taken from the download, while "1 s" follows
    // from the deadline.
    QCOMPARE(failureSummary(download),
             QStringLiteral("Import from %1 failed: the unit sent too slowly: %2 bytes in 1 s")
                 .arg(download.target())
                 .arg(download.receivedBytes()));
}

void TestSerialTransfers::dumpEndings_data()
{
    QTest::addColumn<QByteArray>("dump");
    QTest::addColumn<Transfer::Outcome>("outcome");
    QTest::addColumn<QByteArray>("shownStart"); // how the shown text begins

    // Bare line feeds are shown as "\r\n": "[SD0]\n" from the unit becomes "[SD0]\r\n" in the
    // text.
    QTest::newRow("LF lines load whole")
        << QByteArray("[SD0]\n[IRL0]\n[QXSB]\n") << Transfer::Outcome::Completed
        << QByteArray("[SD0]\r\n[IRL0]\r\n[QXSB]");
    // A unit that talks without end is given up after MaxDumpBytes, and no more is read.
    QTest::newRow("no end marker in 256 KiB")
        << QByteArray("[SD0]\r\n").repeated(MaxDumpBytes / 7 + 100) << Transfer::Outcome::TooLong
        << QByteArray("[SD0]\r\n[SD0]\r\n");
}

void TestSerialTransfers::dumpEndings()
{
    QFETCH(QByteArray, dump);
    QFETCH(Transfer::Outcome, outcome);
    QFETCH(QByteArray, shownStart);
    ScriptedSerialUnit unit;
    unit.dump = dump;
    SerialLink link;
    QString error;
    QVERIFY2(link.open(unit.path(), error), qPrintable(error));
    SerialDownload download(link, quickTimings());
    Report report;
    report.attach(download);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.outcome(), outcome);
    QVERIFY(report.shown.startsWith(shownStart));
    QVERIFY(report.progress < MaxDumpBytes + 8192);
}

// What a dump leaves behind its end marker is not the answer to the next upload's line.
void TestSerialTransfers::staleBytesNeverAcknowledge()
{
    ScriptedSerialUnit unit;
    // The 8 bytes after the marker hold both ")" and "]", and either would acknowledge a line if
    // the upload took it for an answer.
    unit.dump = "[SD0]\r\n[QXSB]\r\n(SD0)]";
    SerialLink link;
    QString error;
    QVERIFY2(link.open(unit.path(), error), qPrintable(error));
    SerialDownload download(link, quickTimings());
    QVERIFY(runToEnd(download));
    QCOMPARE(download.outcome(), Transfer::Outcome::Completed);

    // Uses the same link, so the leftovers are within reach. The unit answers the greeting but has
    // no replies scripted, so a completed upload could only have come from stale bytes.
    SerialUpload upload(link, {"[SD0]"}, quickTimings());
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.outcome(), Transfer::Outcome::TimedOut);
}

void TestSerialTransfers::lostDevice_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QString>("where");
    QTest::newRow("download") << false << "during the download";
    QTest::newRow("upload") << true << "at line 1 of 2";
}

void TestSerialTransfers::lostDevice()
{
    QFETCH(bool, upload);
    QFETCH(QString, where);
    ScriptedSerialUnit unit;
    SerialLink link;
    QString error;
    QVERIFY2(link.open(unit.path(), error), qPrintable(error));
    std::unique_ptr<Transfer> transfer;
    if (upload)
        transfer =
            std::make_unique<SerialUpload>(link, QByteArrayList{"[SD0]", "[IRL0]"}, quickTimings());
    else
        transfer = std::make_unique<SerialDownload>(link, quickTimings());
    QSignalSpy finished(transfer.get(), &Transfer::finished);
    transfer->start();
    QTRY_VERIFY(unit.received.contains(upload ? "[SD0]" : "[QXSB]"));
    // Read now, because unplugging destroys the channel that knows the path.
    const QString path = unit.path();
    unit.unplug();
    // wait() notices only a signal that arrives while it runs, so one already recorded is accepted
    // by the second condition.
    QVERIFY(finished.wait(5000) || !finished.isEmpty());
    QCOMPARE(transfer->outcome(), Transfer::Outcome::DeviceLost);
    QCOMPARE(failureSummary(*transfer),
             QStringLiteral("The serial device %1 stopped responding %2").arg(path, where));
}

void TestSerialTransfers::cancelEndsAtOnce_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("download") << false;
    QTest::newRow("upload") << true;
}

void TestSerialTransfers::cancelEndsAtOnce()
{
    QFETCH(bool, upload);
    ScriptedSerialUnit unit;
    SerialLink link;
    QString error;
    QVERIFY2(link.open(unit.path(), error), qPrintable(error));
    LinkTimings timings = quickTimings();
    // With a minute of silence allowed, no time-out can end the transfer first, and the outcome
    // must come from the cancel.
    timings.responseMs = 60000;
    timings.serialQuietMs = 60000;
    std::unique_ptr<Transfer> transfer;
    if (upload)
        transfer = std::make_unique<SerialUpload>(link, QByteArrayList{"[SD0]", "[IRL0]"}, timings);
    else
        transfer = std::make_unique<SerialDownload>(link, timings);
    QSignalSpy finished(transfer.get(), &Transfer::finished);
    transfer->start();
    QTRY_VERIFY(!unit.received.isEmpty());
    transfer->cancel();
    // Checked without returning to the event loop: cancel() itself must emit finished, and just
    // once.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(transfer->outcome(), Transfer::Outcome::Cancelled);
    // Gives bytes still on their way time to arrive, so that a second line sent despite the cancel
    // would be seen.
    QTest::qWait(100);
    QVERIFY(!unit.received.contains("[IRL0]"));
}

// After a cancel, and after a silence, the words name the last line the unit acknowledged,
// counted with the blank lines as the file numbers them.
void TestSerialTransfers::cancelNamesTheLinesHeld()
{
    const QByteArrayList lines{"[SD0]", "", "[IRL0]", "[FPL0]"};
    for (const bool cancel : {true, false}) {
        ScriptedSerialUnit unit;
        unit.replies = {"(SD0)", "(IRL0)"};
        SerialLink link;
        QString error;
        QVERIFY2(link.open(unit.path(), error), qPrintable(error));
        LinkTimings timings = quickTimings();
        // The cancelled round must not time out first. The other round keeps the short limit,
        // which is what ends it.
        if (cancel)
            timings.responseMs = 60000;
        SerialUpload upload(link, lines, timings);
        QSignalSpy finished(&upload, &Transfer::finished);
        upload.start();
        QTRY_VERIFY(unit.received.contains("[FPL0]"));
        if (cancel)
            upload.cancel();
        QVERIFY(!finished.isEmpty() || finished.wait(5000));
        QCOMPARE(upload.acknowledgedLine(), 3);
        QCOMPARE(failureSummary(upload),
                 cancel ? "Export cancelled after line 3 of 4; the unit holds lines 1 to 3"
                        : "Export stopped at line 4 of 4: the unit did not answer within 1 second");
        QCOMPARE(uploadAftermath(upload), "The unit now holds lines 1 to 3.");
    }
}

// Supplies a main() with an event loop but no display, which the sockets, timers and signal waits
// here need. The include after it brings in the generated code for the Q_OBJECT class declared in
// this source file.
QTEST_GUILESS_MAIN(TestSerialTransfers)
#include "tst_serialtransfers.moc"
