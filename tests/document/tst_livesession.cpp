// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/configurations.h"
#include "common/quicktimings.h"

#include "config/configwriter.h"
#include "config/dspmode.h"
#include "config/loudnessramp.h"
#include "document/configdocument.h"
#include "document/livesession.h"
#include "link/hostaddress.h"
#include "link/linkendpoint.h"
#include "link/seriallink.h"
#include "simulatedunit.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace kez;
using namespace kez::test;

Q_DECLARE_METATYPE(kez::SettingEdit)

namespace {

/// A line as the simulated unit took it, and when: nanoseconds on the rig's clock.
struct Receipt
{
    QByteArray line;
    qint64 atNs;
};

/// Live tuning with no window: a document that a LiveSession keeps a simulated unit on
/// loopback TCP in step with, and a log of each line the unit received with its time of
/// receipt.
struct LiveRig
{
    explicit LiveRig(const ConfigModel &held) : unit(held)
    {
        document.loadText(writeConfigurationText(unit.configuration()));
        QObject::connect(&unit, &sim::SimulatedUnit::commandReceived, &unit,
                         [this](const QByteArray &line) {
                             received.append({line, clock.nsecsElapsed()});
                         });
        clock.start();
    }

    /// Connects the session to the unit and waits until it says the unit holds the document.
    bool goLive()
    {
        QString error;
        if (!unit.listen(0, error))
            return false;
        const auto address = parseHostAddress(QStringLiteral("127.0.0.1:%1").arg(unit.port()));
        LinkTimings timings = quickTimings();
        timings.responseMs = LiveSession::AnswerMs; // as live tuning allows a line
        session = std::make_unique<LiveSession>(
            document, LinkEndpoint::telnet(*address).makeUpload(serial, {}, timings),
            unit.configuration(), address->label());
        QObject::connect(session.get(), &LiveSession::statusChanged, session.get(),
                         [this](const QString &text) { status = text; });
        session->start();
        return upToDate();
    }
    bool upToDate()
    {
        return QTest::qWaitFor([this] { return status.endsWith(QLatin1String("up to date")); },
                               20000);
    }
    /// Forgets what the unit received so far and restarts the clock: the edits begin.
    void startEditing()
    {
        received.clear();
        clock.start();
    }
    QByteArrayList linesReceived() const
    {
        QByteArrayList lines;
        for (const Receipt &receipt : received)
            lines << receipt.line;
        return lines;
    }
    /// Whether the unit holds what the document holds, as a program reading it back would.
    bool unitFollows() const
    {
        return writeConfigurationText(unit.configuration()) ==
               writeConfigurationText(document.model());
    }

    sim::SimulatedUnit unit;
    ConfigDocument document;
    SerialLink serial;
    std::unique_ptr<LiveSession> session;
    QString status;
    QElapsedTimer clock;
    QList<Receipt> received;
};

ConfigModel kez8With(const QByteArrayList &extra)
{
    return modelOf(templateLines(UnitModel::Kez8) + extra);
}

QByteArray volumeLine(int zone, int db)
{
    return "[VO" + QByteArray::number(zone) + 'R' + QByteArray::number(db) + ']';
}

constexpr qint64 NsPerMs = 1000000;

} // namespace

class TestLiveSession : public QObject
{
    Q_OBJECT

private slots:
    void editsFasterThanTheThrottleGoAsTheNewest_data();
    void editsFasterThanTheThrottleGoAsTheNewest();
    void raiseArrivesInRoundsAnIntervalApart_data();
    void raiseArrivesInRoundsAnIntervalApart();
};

void TestLiveSession::editsFasterThanTheThrottleGoAsTheNewest_data()
{
    QTest::addColumn<int>("pauseMs"); // between two edits; 0: one after the other at once
    QTest::newRow("a burst of edits at once") << 0;
    QTest::newRow("a slider dragged, an edit every 10 ms") << 10;
}

// Zone 1's volume dragged down from -13 dB to -40 dB, one edit a step, faster than the
// throttle. Each batch carries the newest value when it goes, so the unit gets some of the
// values in the order they were made, never an older one after a newer, and always the last.
// Batches start at least ThrottleMs apart on the session's clock, so the k-th value reaches
// the unit no sooner than (k - 1) * ThrottleMs after the first edit.
void TestLiveSession::editsFasterThanTheThrottleGoAsTheNewest()
{
    QFETCH(int, pauseMs);
    LiveRig rig(kez8With({}));
    QVERIFY(rig.goLive());

    QByteArrayList edited;
    rig.startEditing();
    for (int db = -13; db >= -40; --db) {
        const auto hold = db > -40 ? SettingEdit::Hold::Held : SettingEdit::Hold::Released;
        rig.document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, db, hold});
        edited << volumeLine(1, db);
        if (pauseMs > 0)
            QTest::qWait(pauseMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(rig.unitFollows(), 20000);
    QVERIFY(rig.upToDate());

    const QByteArrayList sent = rig.linesReceived();
    const QByteArray shown = sent.join(' ');
    QVERIFY2(!sent.isEmpty(), shown.constData());
    QCOMPARE(sent.last(), edited.last());
    qsizetype previous = -1;
    for (const QByteArray &line : sent) {
        const qsizetype index = edited.indexOf(line);
        QVERIFY2(index > previous, shown.constData());
        previous = index;
    }
    // With no event between them, every edit after the first finds that line in flight:
    // the unit gets the first value and the last, none between.
    if (pauseMs == 0)
        QCOMPARE(sent, (QByteArrayList{edited.first(), edited.last()}));
    for (qsizetype k = 1; k < rig.received.size(); ++k) {
        QVERIFY2(rig.received[k].atNs >= k * LiveSession::ThrottleMs * NsPerMs,
                 qPrintable(QStringLiteral("%1 arrived %2 ns after the first edit")
                                .arg(QLatin1StringView(rig.received[k].line))
                                .arg(rig.received[k].atNs)));
    }
}

void TestLiveSession::raiseArrivesInRoundsAnIntervalApart_data()
{
    QTest::addColumn<QByteArrayList>("unitHolds"); // beside the KEZ-8 template
    QTest::addColumn<SettingEdit>("raise");
    QTest::addColumn<QByteArray>("finalLine"); // what the last round sets

    QTest::newRow("zone volume up by 20 dB")
        << QByteArrayList{"[VO1R-40]"} << SettingEdit{SettingEdit::Setting::ZoneVolume, 1, 0, -20}
        << QByteArray("[VO1R-20]");
    BandLevels boosted{};
    boosted[2] = 10;
    QTest::newRow("a ZQ band up by 10 dB")
        << QByteArrayList{"[EO1M1]"} << SettingEdit{SettingEdit::Setting::ZoneBands, 1, 0, boosted}
        << QByteArray("[EO1B3L10]");
    // The stored bands play once the mode is ZQ: the zone is cut first, then switched, then
    // brought back up to where it was.
    QTest::newRow("a DSP mode that switches boosted bands in")
        << QByteArrayList{"[VO1R-30]", "[EO1B1L10]", "[EO1B2L7]"}
        << SettingEdit{SettingEdit::Setting::ZoneDspMode, 1, 0, int(DspMode::ZqMode)}
        << QByteArray("[VO1R-30]");
}

// A raise the unit must not take at once reaches it as the rounds of LoudnessRamp, in
// order, round after round, the last one leaving the unit on the exact value. The session
// spaces the rounds on its own clock, IntervalMs from one round's start to the next; a round
// that reaches the unit late may come closer to the next than that, so each round is
// measured from the moment of the edit: round r (from 0) arrives no sooner than
// r * IntervalMs after it.
void TestLiveSession::raiseArrivesInRoundsAnIntervalApart()
{
    QFETCH(QByteArrayList, unitHolds);
    QFETCH(SettingEdit, raise);
    QFETCH(QByteArray, finalLine);
    LiveRig rig(kez8With(unitHolds));
    QVERIFY(rig.goLive());
    const ConfigModel held = rig.unit.configuration();

    rig.startEditing();
    rig.document.edit(raise);
    const QList<QByteArrayList> rounds = LoudnessRamp::rounds(held, rig.document.model());
    QVERIFY2(rounds.size() >= 3, QByteArray::number(rounds.size()).constData());
    QTRY_VERIFY_WITH_TIMEOUT(rig.unitFollows(), 20000);
    QVERIFY(rig.upToDate());

    QByteArrayList inOrder;
    for (const QByteArrayList &round : rounds)
        inOrder += round;
    QCOMPARE(rig.linesReceived(), inOrder);
    QVERIFY2(rounds.last().contains(finalLine), rounds.last().join(' ').constData());
    QVERIFY(rig.unit.settings().holds(finalLine));
    qsizetype at = 0;
    for (qsizetype round = 0; round < rounds.size(); ++round) {
        for (const QByteArray &line : rounds[round]) {
            const Receipt &receipt = rig.received[at++];
            QCOMPARE(receipt.line, line);
            QVERIFY2(receipt.atNs >= round * LoudnessRamp::IntervalMs * NsPerMs,
                     qPrintable(QStringLiteral("round %1 (%2) arrived %3 ns after the edit")
                                    .arg(round)
                                    .arg(QLatin1StringView(line))
                                    .arg(receipt.atNs)));
        }
    }
}

// Live tuning needs no window: the session runs on a bare event loop.
QTEST_GUILESS_MAIN(TestLiveSession)
#include "tst_livesession.moc"
