// SPDX-License-Identifier: GPL-3.0-or-later
#include "linktesthelpers.h"
#include "common/misbehavingpeers.h"

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/templates.h"
#include "link/linkrules.h"
#include "link/telnettransfers.h"
#include "link/transferreport.h"
#include "simulatedunit.h"

#include <QElapsedTimer>

using namespace kez;
using namespace kez::test;

namespace {

HostAddress loopback(quint16 port)
{
    return {QStringLiteral("127.0.0.1"), port, {}};
}

/// A port on which nothing listens.
quint16 closedPort()
{
    // The system picks a free port for listen, and the server's destruction on return closes it
    // again. A connection to that number then finds no listener, which is what the two tests of a
    // failed connection need.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

// Qt Test runs these private slots in the order declared, and repeats a slot for each row added by
// the slot of the same name ending in _data. Every test slot creates whatever unit, peer and
// transfer it needs, so none depends on another having run.
class TestTelnetTransfers : public QObject
{
    Q_OBJECT

private slots:
    void downloadFromUnit_data();
    void downloadFromUnit();
    void downloadEndings_data();
    void downloadEndings();
    void dumpEnds_data();
    void dumpEnds();
    void downloadCannotConnect();
    void bannerIsNoConfiguration();
    void tricklingUnitMeetsTheDeadline();
    void uploadToUnit();
    void uploadFaults_data();
    void uploadFaults();
    void uploadReplies_data();
    void uploadReplies();
    void uploadHandshake_data();
    void uploadHandshake();
    void slowUnitMeetsTheUploadDeadline();
    void uploadSkipsBlankLines();
    void closeBeforeTheLastEchoIsAFailure();
    void uploadCannotConnect();
    void ipv6Unit();
    void cancelEndsAtOnce_data();
    void cancelEndsAtOnce();
};

void TestTelnetTransfers::downloadFromUnit_data()
{
    QTest::addColumn<int>("noise");
    QTest::addColumn<int>("delay");
    QTest::newRow("plain") << 0 << 0;
    // The checks are the same for every row, so the noise may neither stand before the "()" in the
    // text nor change the configuration read from it.
    QTest::newRow("noise bytes") << 3 << 0;
    // 100 ms is well inside the one second of silence that ends a download, so a late answer must
    // not count as a missing one.
    QTest::newRow("slow answer") << 0 << 100;
}

void TestTelnetTransfers::downloadFromUnit()
{
    QFETCH(int, noise);
    QFETCH(int, delay);
    sim::UnitFaults faults;
    faults.noiseBytes = noise;
    faults.delayMs = delay;
    const ConfigModel configuration = templateModel(UnitModel::Kez16);
    sim::SimulatedUnit unit(configuration, faults);
    QString error;
    QVERIFY(unit.listen(0, error));

    // Typed with its port, which the statuses show as typed.
    const QString typed = QStringLiteral("127.0.0.1:%1").arg(unit.port());
    TelnetDownload download(*parseHostAddress(typed), quickTimings());
    Report report;
    report.attach(download);
    QVERIFY(runToEnd(download));

    QCOMPARE(download.outcome(), Transfer::Outcome::Completed);
    // The download greets with "[]" and then asks for the dump with "[QXSB]". The same "[QXSB]"
    // coming back from the unit marks the end of the dump.
    QCOMPARE(unit.commandsReceived(), (QByteArrayList{"[]", "[QXSB]"}));
    QCOMPARE(report.shown, download.text());
    // The unit's answer to "[]" is kept as the first line of the text, ahead of the configuration
    // itself.
    QVERIFY(download.text().startsWith("()\r\n[SD0]\r\n"));
    QVERIFY(download.text().endsWith("\r\n[QXSB]"));
    QVERIFY(report.logged.isEmpty());
    QCOMPARE(report.statuses.front(), " Importing from host: " + typed);
    QCOMPARE(report.statuses.back(), " Import complete from host: " + typed);
    // Progress counts raw bytes as received, which can differ from the size of the text once line
    // ends are rewritten or bytes are dropped.
    QCOMPARE(report.progress, download.rawBytes().size());

    // Both models go through writeConfiguration, so the comparison is of command lines and does
    // not need the dump's "()" and end marker to be removed first.
    ConfigModel read = readConfiguration(download.text());
    QCOMPARE(writeConfiguration(read), writeConfiguration(configuration));
}

void TestTelnetTransfers::downloadEndings_data()
{
    QTest::addColumn<QByteArray>("dump");
    QTest::addColumn<bool>("close");
    QTest::addColumn<Transfer::Outcome>("outcome");
    QTest::addColumn<QByteArray>("shown");

    const auto completed = Transfer::Outcome::Completed;
    const auto timedOut = Transfer::Outcome::TimedOut;
    const auto closed = Transfer::Outcome::Closed;
    // Text is cut right after the end marker: the line end and the "[IRL0]" behind it must not be
    // shown, even when they arrive together with the marker.
    QTest::newRow("CR LF lines") << QByteArray("()\r\n[SD0]\r\n[QXSB]\r\n[IRL0]") << false
                                 << completed << QByteArray("()\r\n[SD0]\r\n[QXSB]");
    // A bare CR, and in the next row a bare LF, is shown as CR LF, so the text looks the same
    // whichever line end the unit uses.
    QTest::newRow("CR lines") << QByteArray("()\r[SD0]\r[QXSB]\r[IRL0]") << false << completed
                              << QByteArray("()\r\n[SD0]\r\n[QXSB]");
    QTest::newRow("LF lines") << QByteArray("()\n[SD0]\n[QXSB]\n[IRL0]") << false << completed
                              << QByteArray("()\r\n[SD0]\r\n[QXSB]");
    // A unit that talks without end is given up after MaxDumpBytes, and no more is kept.
    const QByteArray endless = QByteArray("[SD0]\r\n").repeated(MaxDumpBytes / 7 + 100);
    // One line is 7 bytes. The division drops a remainder of at most 6 bytes and the 100 extra
    // lines add 700, so the dump always overruns the limit: for 262144 bytes it is 37549 lines or
    // 262843 bytes, 699 too many.
    QTest::newRow("no end marker in 256 KiB")
        << endless << false << Transfer::Outcome::TooLong << endless.left(MaxDumpBytes);
    // A doubled bracket does not make an end marker, so the download keeps waiting until the
    // silence runs out.
    QTest::newRow("two brackets") << QByteArray("[[QXSB]\r\n") << false << timedOut
                                  << QByteArray("[[QXSB]\r\n");
    // The false marker must not spoil the search: the proper one on the next line still ends the
    // dump.
    QTest::newRow("two brackets, then the marker")
        << QByteArray("[SD0]\r\n[[QXSB]\r\n[QXSB]\r\n") << false << completed
        << QByteArray("[SD0]\r\n[[QXSB]\r\n[QXSB]");
    // The tab is left out of the text, which then reads exactly like the marker, yet the dump does
    // not end. Finding the marker in the shown text instead of in what the unit sent would break
    // this row.
    QTest::newRow("tab inside the marker")
        << QByteArray("[QX\tSB]") << false << timedOut << QByteArray("[QXSB]");
    // An unfinished last line is still shown when the connection closes, so nothing received is
    // lost.
    QTest::newRow("closed mid-dump")
        << QByteArray("[SD0]\r\n[DHCP1") << true << closed << QByteArray("[SD0]\r\n[DHCP1");
    QTest::newRow("silent unit") << QByteArray() << false << timedOut << QByteArray();
}

void TestTelnetTransfers::downloadEndings()
{
    QFETCH(QByteArray, dump);
    QFETCH(bool, close);
    QFETCH(Transfer::Outcome, outcome);
    QFETCH(QByteArray, shown);

    ScriptedUnit unit;
    unit.dump = dump;
    unit.closeAfterDump = close;
    // With "[]" unanswered, the text holds nothing but the dump. The request for the dump goes out
    // all the same, as the check of the received bytes at the end shows.
    unit.silentToHello = true;
    TelnetDownload download(loopback(unit.port()), quickTimings());
    Report report;
    report.attach(download);
    QVERIFY(runToEnd(download));

    QCOMPARE(download.outcome(), outcome);
    QCOMPARE(report.shown, shown);
    const bool timedOut = outcome == Transfer::Outcome::TimedOut;
    // Of these endings only the timeout writes to the log; a dump that is too long or cut off is
    // reported by its outcome alone.
    QCOMPARE(report.logged,
             timedOut ? QByteArrayList{"Breaking; no response in 1 second"} : QByteArrayList{});
    QCOMPARE(report.statuses.back() == " Import complete from host: 127.0.0.1",
             outcome == Transfer::Outcome::Completed);
    // Neither request is followed by a line end, unlike the lines of an upload.
    QCOMPARE(unit.received, QByteArray("[][QXSB]"));
}

void TestTelnetTransfers::dumpEnds_data()
{
    dumpEndRows();
}

void TestTelnetTransfers::dumpEnds()
{
    QFETCH(QByteArray, dump);
    QFETCH(bool, echo);

    ScriptedUnit unit;
    unit.dump = dump;
    unit.echo = echo;
    // An empty dump stands for a unit that says nothing, so its answer to "[]" has to be switched
    // off as well.
    unit.silentToHello = dump.isEmpty();
    TelnetDownload download(loopback(unit.port()), quickTimings());
    QVERIFY(runToEnd(download));
    checkDumpEnd(download, download.text());
}

// A terminal server's bracketed banner and the echo of the requests end nothing.
void TestTelnetTransfers::bannerIsNoConfiguration()
{
    BannerPeer peer;
    TelnetDownload download(loopback(peer.port()), quickTimings());
    Report report;
    report.attach(download);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.outcome(), Transfer::Outcome::NoConfiguration);
    // The echoed request contains "[QXSB]", the very text that ends a dump. It is shown, but here
    // it must lead to NoConfiguration and not to Completed.
    QVERIFY(report.shown.startsWith("Terminal server [port 3] ready\r\n[][QXSB]"));
}

// Each byte restarts the silence, so only the deadline ends a unit that trickles.
void TestTelnetTransfers::tricklingUnitMeetsTheDeadline()
{
    TricklingPeer peer(writeConfigurationText(templateModel(UnitModel::Kez8)) + "[QXSB]\r\n", 50);
    LinkTimings timings = quickTimings();
    // A deadline of 1000 ms is also what the "in 1 s" of the expected reason is derived from, so
    // change the two together.
    timings.deadlineMs = 1000;
    TelnetDownload download(loopback(peer.port()), timings);
    Report report;
    report.attach(download);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.outcome(), Transfer::Outcome::TooSlow);
    // Some bytes must have come, or the test would be showing a silent unit instead of a slow one.
    QVERIFY(download.receivedBytes() > 0);
    QCOMPARE(failureReason(download), QStringLiteral("the unit sent too slowly: %1 bytes in 1 s")
                                          .arg(download.receivedBytes()));
    QCOMPARE(report.progress, download.receivedBytes());
}

void TestTelnetTransfers::downloadCannotConnect()
{
    TelnetDownload download(loopback(closedPort()), quickTimings());
    Report report;
    report.attach(download);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.outcome(), Transfer::Outcome::Failed);
    QVERIFY(!download.errorText().isEmpty());
    // The opening status is given before the connection is made, and a failure adds no closing
    // one. An upload that cannot connect gives no status at all.
    QCOMPARE(report.statuses, QStringList{" Importing from host: 127.0.0.1"});
}

void TestTelnetTransfers::uploadToUnit()
{
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez16));
    QString error;
    QVERIFY(unit.listen(0, error));

    ConfigModel edited = templateModel(UnitModel::Kez16);
    edited.zone(3).volume = -30;
    // Brackets inside a quoted name check that a line is not taken to end at the first "]" when it
    // is sent, echoed or stored.
    edited.zoneNames[0] = "Lobby [A]";
    edited.setMember(2, 4, true);
    const QByteArrayList lines = writeConfiguration(edited);
    TelnetUpload upload(loopback(unit.port()), lines, quickTimings());
    Report report;
    report.attach(upload);
    QVERIFY(runToEnd(upload));

    QCOMPARE(upload.outcome(), Transfer::Outcome::Completed);
    // What the unit holds is compared with commandLines(lines), while progress is compared with
    // the full size of the list, so entries that are not sent still count as done.
    QCOMPARE(unit.settings().lines(), commandLines(lines));
    QCOMPARE(unit.commandsReceived().front(), "[]");
    // The extra one is the "[]" handshake, so no command was sent twice.
    QCOMPARE(unit.commandsReceived().size(), 1 + commandLines(lines).size());
    QCOMPARE(report.logged.mid(0, 2), (QByteArrayList{"Sending: [SD0]", "Waiting for: (SD0)"}));
    // The line end after the unit's "()" is read with the first line's reply.
    QVERIFY(report.appended.startsWith("\r\n(SD0)\r\n(DHCP1)\r\n"));
    QCOMPARE(report.statuses.back(), " Complete");
    QCOMPARE(report.progress, lines.size());
}

void TestTelnetTransfers::uploadFaults_data()
{
    QTest::addColumn<QByteArray>("errorOn");
    QTest::addColumn<int>("silentAfter");
    QTest::addColumn<int>("closeAfter");
    QTest::addColumn<Transfer::Outcome>("outcome");
    QTest::addColumn<QByteArray>("lastLog");
    QTest::addColumn<int>("commands"); // how many lines reached the unit, "[]" included
    QTest::addColumn<QString>("summary");

    // Taken from the template, so the "of %1" in the summaries stays right when the template gains
    // or loses lines.
    const int n = int(writeConfiguration(templateModel(UnitModel::Kez8)).size());
    QTest::newRow("ERROR refuses a line")
        << QByteArray("NEP2") << -1 << -1 << Transfer::Outcome::Refused
        << QByteArray("Got ERROR response.  Aborting.") << 1 + 4 + 11 + 1
        << QStringLiteral(
               "Export stopped at line 16 of %1: the unit refused [NEP2\"Preset Name 2\"]")
               .arg(n);
    QTest::newRow("silent after three lines")
        << QByteArray() << 3 << -1 << Transfer::Outcome::TimedOut
        << QByteArray("Command Time out occured.  Aborting.") << 4
        << QStringLiteral("Export stopped at line 3 of %1: the unit did not answer within 1 second")
               .arg(n);
    QTest::newRow("silent to the handshake")
        << QByteArray() << 0 << -1 << Transfer::Outcome::TimedOut
        << QByteArray("Breaking; no response in 1 second") << 1
        << QStringLiteral("Export stopped before the first line: the unit did not answer \"[]\" "
                          "within 1 second");
    QTest::newRow("closed after three lines")
        << QByteArray() << -1 << 3 << Transfer::Outcome::Closed << QByteArray("Waiting for: (FPL0)")
        << 3
        << QStringLiteral("Export stopped at line 3 of %1: the unit closed the connection").arg(n);
}

void TestTelnetTransfers::uploadFaults()
{
    QFETCH(QByteArray, errorOn);
    QFETCH(int, silentAfter);
    QFETCH(int, closeAfter);
    QFETCH(Transfer::Outcome, outcome);
    QFETCH(QByteArray, lastLog);
    QFETCH(int, commands);
    QFETCH(QString, summary);

    sim::UnitFaults faults;
    faults.errorOn = errorOn;
    faults.silentAfter = silentAfter;
    faults.closeAfter = closeAfter;
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez8), faults);
    QString error;
    QVERIFY(unit.listen(0, error));
    const QByteArrayList lines = writeConfiguration(templateModel(UnitModel::Kez8));
    TelnetUpload upload(loopback(unit.port()), lines, quickTimings());
    Report report;
    report.attach(upload);
    QVERIFY(runToEnd(upload));

    QCOMPARE(upload.outcome(), outcome);
    // value() gives an empty array when nothing was logged, so the comparison fails cleanly where
    // an index of -1 would not be valid.
    QCOMPARE(report.logged.value(report.logged.size() - 1), lastLog);
    // The unit reads its socket through the event loop and may lag behind the end of the upload,
    // so the count is polled.
    QTRY_COMPARE(unit.commandsReceived().size(), commands);
    const bool closed = outcome == Transfer::Outcome::Closed;
    QVERIFY(!report.statuses.contains(" Complete"));
    // Among these endings only a closed connection sets an error text; a refusal and a timeout are
    // told by the outcome.
    QCOMPARE(upload.errorText().isEmpty(), !closed);
    QCOMPARE(failureSummary(upload), summary);
}

void TestTelnetTransfers::uploadReplies_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Transfer::Outcome>("outcome");

    const QByteArray sd0("[SD0]");
    QTest::newRow("echo") << sd0 << QByteArray("(SD0)\r\n") << Transfer::Outcome::Completed;
    // The echo is searched for within the reply, so bytes ahead of it do no harm.
    QTest::newRow("echo after other bytes")
        << sd0 << QByteArray("ok (SD0)") << Transfer::Outcome::Completed;
    // The echo settles the line as soon as it is whole; what follows it cannot turn the line into
    // a refusal.
    QTest::newRow("echo, then ERROR")
        << sd0 << QByteArray("(SD0)ERROR") << Transfer::Outcome::Completed;
    // "(SD0" is never closed by its parenthesis, so there is no echo and the ERROR decides.
    QTest::newRow("ERROR before the whole echo")
        << sd0 << QByteArray("(SD0ERROR)") << Transfer::Outcome::Refused;
    // A wrong echo is neither success nor refusal: the upload goes on waiting until the silence
    // runs out.
    QTest::newRow("another echo") << sd0 << QByteArray("(SD1)") << Transfer::Outcome::TimedOut;
    // The expected echo contains the word ERROR itself, so finding that word in a reply is not
    // enough to call it a refusal. The next row checks that a bare ERROR to the same line still is
    // one.
    QTest::newRow("name holding ERROR")
        << QByteArray("[NO3\"ERROR ROOM\"]") << QByteArray("(NO3\"ERROR ROOM\")\r\n")
        << Transfer::Outcome::Completed;
    QTest::newRow("ERROR to a name holding ERROR")
        << QByteArray("[NO3\"ERROR ROOM\"]") << QByteArray("ERROR\r\n")
        << Transfer::Outcome::Refused;
}

void TestTelnetTransfers::uploadReplies()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    QFETCH(Transfer::Outcome, outcome);
    ScriptedUnit unit;
    unit.replies = {reply, "(DHCP1)"};
    TelnetUpload upload(loopback(unit.port()), {line}, quickTimings());
    Report report;
    report.attach(upload);
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.outcome(), outcome);
    QCOMPARE(unit.received, "[]" + line + "\n");
    // Five bytes are exactly "(SD0)", so the check does not depend on whether anything after the
    // echo is shown.
    QVERIFY(report.appended.startsWith(reply.left(5)));
}

void TestTelnetTransfers::uploadHandshake_data()
{
    helloRows();
}

void TestTelnetTransfers::uploadHandshake()
{
    QFETCH(QByteArray, hello);
    QFETCH(bool, echo);
    ScriptedUnit unit;
    unit.hello = hello;
    unit.silentToHello = hello.isEmpty();
    unit.echo = echo;
    unit.replies = {"(SD0)"};
    TelnetUpload upload(loopback(unit.port()), {"[SD0]"}, quickTimings());
    QVERIFY(runToEnd(upload));
    checkHello(upload);
}

// Each acknowledgement comes well within the silence allowed, yet the whole upload is
// bounded: it ends at the deadline with the lines acknowledged by then.
void TestTelnetTransfers::slowUnitMeetsTheUploadDeadline()
{
    sim::UnitFaults faults;
    // At 200 ms an answer, about five answers fit into the 1000 ms allowed below, while the
    // configuration has at least the 16 lines that uploadFaults counts. The upload therefore
    // cannot finish in time.
    faults.delayMs = 200;
    sim::SimulatedUnit unit(templateModel(UnitModel::Kez8), faults);
    QString error;
    QVERIFY(unit.listen(0, error));
    const QByteArrayList lines = writeConfiguration(templateModel(UnitModel::Kez8));
    LinkTimings timings = quickTimings();
    timings.uploadDeadlineMs = 1000;
    TelnetUpload upload(loopback(unit.port()), lines, timings);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runToEnd(upload));
    checkUploadDeadline(upload, clock.elapsed());
}

void TestTelnetTransfers::uploadSkipsBlankLines()
{
    ScriptedUnit unit;
    unit.replies = {"(SD0)", "(DHCP1)"};
    TelnetUpload upload(loopback(unit.port()), {"[SD0]", "", "[DHCP1]"}, quickTimings());
    Report report;
    report.attach(upload);
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.outcome(), Transfer::Outcome::Completed);
    QCOMPARE(unit.received, QByteArray("[][SD0]\n[DHCP1]\n"));
    // A blank entry sends nothing and gets no status, but keeps its number, so a reported line
    // number still points at the right entry of the list.
    QCOMPARE(report.statuses,
             (QStringList{" Sending line 1 of 3", " Sending line 3 of 3", " Complete"}));
}

// The last line was never acknowledged, so the upload did not complete.
void TestTelnetTransfers::closeBeforeTheLastEchoIsAFailure()
{
    ScriptedUnit unit;
    unit.replies = {"(SD0)"};
    unit.closeAfterReplies = true;
    TelnetUpload upload(loopback(unit.port()), {"[SD0]", "[DHCP1]"}, quickTimings());
    Report report;
    report.attach(upload);
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.outcome(), Transfer::Outcome::Closed);
    // The current line counts from 1 and names the line still waiting for its echo, not the last
    // one acknowledged.
    QCOMPARE(upload.currentLine(), 2);
    QVERIFY(!upload.errorText().isEmpty());
    QCOMPARE(report.statuses.back(), " Sending line 2 of 2");
}

void TestTelnetTransfers::uploadCannotConnect()
{
    TelnetUpload upload(loopback(closedPort()), {"[SD0]"}, quickTimings());
    Report report;
    report.attach(upload);
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.outcome(), Transfer::Outcome::Failed);
    QVERIFY2(upload.errorText().startsWith(QStringLiteral("cannot connect to 127.0.0.1:")),
             qPrintable(upload.errorText()));
    QVERIFY(report.statuses.isEmpty());
    QVERIFY(report.logged.isEmpty());
}

void TestTelnetTransfers::ipv6Unit()
{
    ScriptedUnit unit{QHostAddress(QHostAddress::LocalHostIPv6)};
    // Port 0 means the unit could not listen on ::1, which is a matter of the machine and not a
    // failure of the transfer.
    if (unit.port() == 0)
        QSKIP("no IPv6 loopback here");
    // The leading line end puts "[SD0]" at the start of a line, whatever the unit sent before it.
    unit.dump = "\r\n[SD0]\r\n[QXSB]\r\n";
    TelnetDownload download(*parseHostAddress(QStringLiteral("[::1]:%1").arg(unit.port())),
                            quickTimings());
    Report report;
    report.attach(download);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.outcome(), Transfer::Outcome::Completed);
    QCOMPARE(report.statuses.back(),
             QStringLiteral(" Import complete from host: [::1]:%1").arg(unit.port()));
}

// Cancel ends a transfer at once, whatever it waits for, and sends nothing more.
void TestTelnetTransfers::cancelEndsAtOnce_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("afterMs");
    QTest::newRow("download waiting for the dump") << false << 50;
    QTest::newRow("upload waiting for the handshake") << true << 50;
    // After 300 ms the handshake is over and "[SD0]" is waiting for its echo, since the scripted
    // unit is given no replies.
    QTest::newRow("upload waiting for a line") << true << 300;
}

void TestTelnetTransfers::cancelEndsAtOnce()
{
    QFETCH(bool, upload);
    QFETCH(int, afterMs);
    ScriptedUnit unit;
    unit.silentToHello = !upload || afterMs < 100; // a silent unit, or one that answers "[]"
    LinkTimings timings = quickTimings();
    // With 60 s allowed for both silences, neither can run out within the 5 s wait below, so the
    // cancel has to end the transfer.
    timings.responseMs = 60000;
    timings.handshakeMs = 60000;
    std::unique_ptr<Transfer> transfer;
    if (upload)
        transfer = std::make_unique<TelnetUpload>(loopback(unit.port()),
                                                  QByteArrayList{"[SD0]", "[DHCP1]"}, timings);
    else
        transfer = std::make_unique<TelnetDownload>(loopback(unit.port()), timings);
    // The spy is attached before start(), so even a transfer that ends at once is noticed.
    QSignalSpy finished(transfer.get(), &Transfer::finished);
    transfer->start();
    QTimer::singleShot(afterMs, transfer.get(), &Transfer::cancel);
    QVERIFY(finished.wait(5000));
    QCOMPARE(transfer->outcome(), Transfer::Outcome::Cancelled);
    // Gives bytes sent after the cancel time to arrive; without the pause the next check could
    // pass too early.
    QTest::qWait(100);
    QVERIFY(!unit.received.contains("[DHCP1]"));
    QVERIFY(failureSummary(*transfer).contains("cancelled"));
}

// The sockets and timers need an event loop but no display, so a main without GUI is enough. The
// moc file is included below because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(TestTelnetTransfers)
#include "tst_telnettransfers.moc"
