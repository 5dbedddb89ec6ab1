// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/loudnessguard.h"
#include "config/changelines.h"
#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/loudnessramp.h"
#include "config/templates.h"

#include <QTest>

using namespace kez;
using namespace kez::test;

namespace {

ConfigModel kez8With(const QByteArrayList &extra)
{
    return readConfiguration(joinKezLines(templateLines(UnitModel::Kez8) + extra));
}

/// Every gain of a model, in dB, louder upwards.
QList<int> gainsOf(const ConfigModel &model)
{
    QList<int> gains;
    for (const ZoneAudio &zone : model.zones) {
        gains << zone.volume << -zone.bass << -zone.treble;
        gains.append(QList<int>(zone.bands.begin(), zone.bands.end()));
    }
    for (const EqPreset &preset : model.presets)
        gains.append(QList<int>(preset.bands.begin(), preset.bands.end()));
    return gains;
}

} // namespace

class TestLoudnessRamp : public QObject
{
    Q_OBJECT

private slots:
    void rounds_data();
    void rounds();
    void loudnessGuard_data();
    void loudnessGuard();
};

void TestLoudnessRamp::rounds_data()
{
    QTest::addColumn<QByteArrayList>("held"); // lines after the template, on the unit
    QTest::addColumn<QByteArrayList>("wanted");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QByteArrayList>("firstRound");

    QTest::newRow("volume -50 dB to 0 dB")
        << QByteArrayList{"[VO1R-50]"} << QByteArrayList{"[VO1R0]"} << 17
        << QByteArrayList{"[VO1R-47]"};
    QTest::newRow("a raise of 6 dB goes at once")
        << QByteArrayList{} << QByteArrayList{"[VO1R-6]"} << 1 << QByteArrayList{"[VO1R-6]"};
    QTest::newRow("a raise of 7 dB steps to its end")
        << QByteArrayList{} << QByteArrayList{"[VO1R-5]"} << 3 << QByteArrayList{"[VO1R-9]"};
    QTest::newRow("a cut goes at once") << QByteArrayList{"[VO1R0]"} << QByteArrayList{"[VO1R-80]"}
                                        << 1 << QByteArrayList{"[VO1R-80]"};
    QTest::newRow("bass and treble, held as minus their dB")
        << QByteArrayList{"[TO2B-12T12]"} << QByteArrayList{"[TO2B12T-12]"} << 8
        << QByteArrayList{"[TO2B-9T-12]"};
    QTest::newRow("a zone band and a preset band")
        << QByteArrayList{"[EO3B4L-10]", "[EP2B10L-10]"}
        << QByteArrayList{"[EO3B4L10]", "[EP2B10L10]"} << 7
        << QByteArrayList{"[EP2B10L-7]", "[EO3B4L-7]"};
    QTest::newRow("other settings go in the first round")
        << QByteArrayList{"[VO1R-50]"} << QByteArrayList{"[VO1R0]", "[NO1\"Den\"]", "[VO2R-70]"}
        << 17 << QByteArrayList{"[NO1\"Den\"]", "[VO1R-47]", "[VO2R-70]"};
}

// Round by round, no gain rises more than 3 dB where its whole raise is over 6 dB, and the
// unit ends holding exactly what was wanted.
void TestLoudnessRamp::rounds()
{
    QFETCH(QByteArrayList, held);
    QFETCH(QByteArrayList, wanted);
    QFETCH(int, rounds);
    QFETCH(QByteArrayList, firstRound);

    ConfigModel unit = kez8With(held);
    const ConfigModel target = kez8With(wanted);
    const QList<QByteArrayList> sent = LoudnessRamp::rounds(unit, target);
    QCOMPARE(sent.size(), rounds);
    QCOMPARE(sent.front(), firstRound);

    const QList<int> start = gainsOf(unit);
    const QList<int> end = gainsOf(target);
    for (const QByteArrayList &round : sent) {
        const QList<int> before = gainsOf(unit);
        for (const QByteArray &line : round)
            applyUnitCommand(unit, line);
        const QList<int> after = gainsOf(unit);
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (end[i] - start[i] > LoudnessRamp::BigRaiseDb)
                QVERIFY2(after[i] - before[i] <= LoudnessRamp::StepDb, round.join(' '));
        }
    }
    QCOMPARE(writeConfigurationText(unit), writeConfigurationText(target));
}

void TestLoudnessRamp::loudnessGuard_data()
{
    QTest::addColumn<QByteArrayList>("held"); // lines after the template, on the unit
    QTest::addColumn<QByteArrayList>("wanted");

    for (const GuardedChange &change : guardedChanges())
        QTest::newRow(change.name) << change.held << change.wanted;
}

// However the sound is switched in, no line the unit takes, in order, leaves a side of a
// zone more than 6 dB louder at any band centre than both the moment before and where the
// zone started; and the unit ends holding exactly what was wanted.
void TestLoudnessRamp::loudnessGuard()
{
    QFETCH(QByteArrayList, held);
    QFETCH(QByteArrayList, wanted);

    ConfigModel unit = kez8With(held);
    const ConfigModel target = kez8With(wanted);
    const QList<QByteArrayList> sent = LoudnessRamp::rounds(unit, target);
    QVERIFY(sent.size() > 1);
    QByteArrayList lines;
    for (const QByteArrayList &round : sent)
        lines += round;
    ConfigModel lineByLine = unit;
    QString tooLoud = firstTooLoudLine(lineByLine, lines);
    QVERIFY2(tooLoud.isEmpty(), qPrintable(tooLoud));
    // A round's lines go out back to back, so what a whole round adds is heard at once too.
    tooLoud = firstTooLoudStep(unit, sent);
    QVERIFY2(tooLoud.isEmpty(), qPrintable(tooLoud));
    QCOMPARE(writeConfigurationText(unit), writeConfigurationText(target));
}

QTEST_GUILESS_MAIN(TestLoudnessRamp)
#include "tst_loudnessramp.moc"
