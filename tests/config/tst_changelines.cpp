// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/changelines.h"
#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/templates.h"

#include <QRandomGenerator>
#include <QTest>

using namespace kez;

namespace {

/// The KEZ-8 template with `extra` lines after it, read as a unit would hold it.
ConfigModel kez8With(const QByteArrayList &extra)
{
    // Lines take effect in order, so an extra line replaces the template's value for the same
    // setting; an empty list gives the plain template.
    return readConfiguration(joinKezLines(templateLines(UnitModel::Kez8) + extra));
}

/// A command line a unit may be sent, drawn at random: a level, a band, a name, a network
/// setting, or a whole membership or routing block.
QByteArrayList randomEdit(QRandomGenerator &random)
{
    // bounded() leaves out its upper end, so high + 1 makes both ends possible: pick(1, 8) gives
    // "1" to "8", as text.
    const auto pick = [&random](int low, int high) {
        return QByteArray::number(random.bounded(low, high + 1));
    };
    const QByteArray zone = pick(1, 8);
    // Draws 0 to 13: the numbered cases take 0 to 12, and default takes 13, a source name.
    switch (random.bounded(14)) {
    case 0:
        return {"[VO" + zone + "R" + pick(-70, 0) + "]"};
    case 1:
        return {"[EO" + zone + "B" + pick(1, 10) + "L" + pick(-12, 12) + "]"};
    case 2:
        return {"[BO" + zone + (random.bounded(2) ? "L" : "R") + pick(0, 10) + "]"};
    case 3:
        return {"[TO" + zone + "B" + pick(-12, 12) + "T" + pick(-12, 12) + "]"};
    case 4:
        return {"[EO" + zone + "M" + pick(0, 3) + "]"};
    case 5:
        return {"[EO" + zone + "P" + pick(1, 3) + "]"};
    case 6:
        return {"[NO" + zone + "\"Room " + pick(1, 99) + "\"]"};
    case 7:
        return {"[EP" + pick(1, 6) + "B" + pick(1, 10) + "L" + pick(-12, 12) + "]",
                "[NEP" + pick(1, 6) + "\"Preset " + pick(1, 99) + "\"]"};
    case 8:
        return {"[NF" + pick(1, 6) + "\"Fav " + pick(1, 99) + "\"]",
                "[NG" + pick(1, 6) + "\"Group " + pick(1, 99) + "\"]"};
    case 9:
        return {"[DHCP" + pick(0, 1) + "]", "[IP10.0.0." + pick(2, 250) + "]"};
    case 10:
        return {"[FPL" + pick(0, 1) + "]", "[SD" + pick(0, 3) + "]", "[IRL" + pick(0, 1) + "]"};
    case 11: {
        QByteArrayList block{"[GAR]"};
        // Zero to three members follow the marker. With none, the block is [GAR] alone, which
        // empties the membership; a member drawn twice counts once.
        for (int i = random.bounded(4); i > 0; --i)
            block << "[G" + pick(1, 6) + "AO" + pick(1, 8) + "]";
        return block;
    }
    case 12: {
        QByteArrayList block{"[FAR]"};
        for (int i = random.bounded(4); i > 0; --i)
            block << "[F" + pick(1, 6) + "AO" + pick(1, 8) + "I" + pick(1, 4) + "]";
        return block;
    }
    default:
        return {"[NI" + pick(1, 4) + "\"Source " + pick(1, 99) + "\"]"};
    }
}

} // namespace

// Tests the way from one configuration to another: the lines of changeLines must turn a unit
// holding the first into one holding the second. zoneAudioTheUnitLacks and soundSetBy are tested
// beside it, for what has to be known about the unit's sound before lines are sent. Qt Test pairs
// a slot with the _data slot of the same name and runs it once per row.
class TestChangeLines : public QObject
{
    Q_OBJECT

private slots:
    void linesForEachKindOfChange_data();
    void linesForEachKindOfChange();
    void applyingTheLinesGivesTheSecondConfiguration();
    void zonesTheUnitDidNotReport_data();
    void zonesTheUnitDidNotReport();
    void soundSetByEachKindOfLine_data();
    void soundSetByEachKindOfLine();
};

void TestChangeLines::linesForEachKindOfChange_data()
{
    QTest::addColumn<QByteArrayList>("before"); // lines after the template
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<QByteArrayList>("expected");

    QTest::newRow("nothing differs") << QByteArrayList{"[VO2R-30]"} << QByteArrayList{"[VO2R-30]"}
                                     << QByteArrayList{};
    QTest::newRow("one volume") << QByteArrayList{} << QByteArrayList{"[VO3R-20]"}
                                << QByteArrayList{"[VO3R-20]"};
    QTest::newRow("zone name") << QByteArrayList{"[NO3\"Den\"]"}
                               << QByteArrayList{"[NO3\"Study\"]"}
                               << QByteArrayList{"[NO3\"Study\"]"};
    // Balance is one signed number, held as -5 for L5 and as 3 for R3, so a single line carries it
    // across the centre.
    QTest::newRow("balance to the other side")
        << QByteArrayList{"[BO2L5]"} << QByteArrayList{"[BO2R3]"} << QByteArrayList{"[BO2R3]"};
    QTest::newRow("band, tone and DSP mode")
        << QByteArrayList{} << QByteArrayList{"[EO2B3L4]", "[TO2B-2T3]", "[EO2M1]"}
        << QByteArrayList{"[EO2B3L4]", "[TO2B-2T3]", "[EO2M1]"};
    QTest::newRow("preset band and name")
        << QByteArrayList{} << QByteArrayList{"[EP2B7L3]", "[NEP2\"Speech\"]"}
        << QByteArrayList{"[NEP2\"Speech\"]", "[EP2B7L3]"};
    QTest::newRow("DHCP off brings the address")
        << QByteArrayList{} << QByteArrayList{"[DHCP0]", "[IP10.0.0.5]"}
        << QByteArrayList{"[DHCP0]", "[IP10.0.0.5]", "[NM0.0.0.0]", "[GW0.0.0.0]"};
    QTest::newRow("lockouts") << QByteArrayList{} << QByteArrayList{"[FPL1]", "[IRL1]"}
                              << QByteArrayList{"[FPL1]", "[IRL1]"};
    // A removal is sent as [GAR], which drops all members, followed by those that stay. Without
    // the repeated [G1AO2], group 1 would lose zone 2 along with group 5's zone 6.
    QTest::newRow("membership removed sends the whole block")
        << QByteArrayList{"[G1AO2]", "[G5AO6]"} << QByteArrayList{"[G1AO2]"}
        << QByteArrayList{"[GAR]", "[G1AO2]"};
    QTest::newRow("last membership removed")
        << QByteArrayList{"[G5AO6]"} << QByteArrayList{} << QByteArrayList{"[GAR]"};
    QTest::newRow("route added sends the whole block")
        << QByteArrayList{"[F1AO1I1]"} << QByteArrayList{"[F1AO1I1]", "[F2AO4I3]"}
        << QByteArrayList{"[FAR]", "[F1AO1I1]", "[F2AO4I3]"};
    QTest::newRow("in the writer's order")
        << QByteArrayList{} << QByteArrayList{"[NF2\"Radio\"]", "[F2AO4I3]", "[VO1R-19]"}
        << QByteArrayList{"[VO1R-19]", "[FAR]", "[F2AO4I3]", "[NF2\"Radio\"]"};
}

void TestChangeLines::linesForEachKindOfChange()
{
    QFETCH(QByteArrayList, before);
    QFETCH(QByteArrayList, after);
    QFETCH(QByteArrayList, expected);

    // Lists are compared element by element, so the order of the lines is tested too.
    QCOMPARE(changeLines(kez8With(before), kez8With(after)), expected);
}

// Whatever was edited, a unit holding the first configuration holds the second once it has
// applied the lines, and nothing is sent for a configuration against itself.
void TestChangeLines::applyingTheLinesGivesTheSecondConfiguration()
{
    // The fixed seed repeats the same rounds on each run, so a failing one can be run again.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 300; ++round) {
        ConfigModel from = readConfiguration(joinKezLines(templateLines(UnitModel::Kez16)));
        // Up to five edits come first, so that the start is not just the plain template.
        for (int i = random.bounded(6); i > 0; --i) {
            for (const QByteArray &line : randomEdit(random))
                applyUnitCommand(from, line);
        }
        ConfigModel to = from;
        QByteArrayList edits;
        for (int i = random.bounded(1, 6); i > 0; --i) {
            for (const QByteArray &line : randomEdit(random)) {
                edits << line;
                applyUnitCommand(to, line);
            }
        }

        // unit starts as a copy of from and sees nothing but the lines of changeLines.
        // applyUnitCommand has to clear the members at [GAR] and the routes at [FAR], or those
        // missing from to would remain here.
        ConfigModel unit = from;
        for (const QByteArray &line : changeLines(from, to))
            applyUnitCommand(unit, line);
        // The written texts are compared, so two models count as equal when they would be saved
        // alike. On a failure the message lists the edits.
        QVERIFY2(writeConfigurationText(unit) == writeConfigurationText(to),
                 edits.join(' ').constData());
        QVERIFY(changeLines(to, to).isEmpty());
    }
}

void TestChangeLines::zonesTheUnitDidNotReport_data()
{
    QTest::addColumn<QByteArrayList>("held"); // the KEZ-8 template without these lines
    QTest::addColumn<QByteArrayList>("wanted");
    QTest::addColumn<QString>("refusal");

    const QByteArrayList none;
    const QByteArrayList zone2Mode{"[EO2M0]"};
    QByteArrayList cutShort; // a dump that ends before zone 2's name
    const QByteArrayList kez8 = templateLines(UnitModel::Kez8);
    // Takes the name line and all after it. That line must stand in the template letter for
    // letter, since indexOf() gives -1 for a missing one and the loop would start there.
    for (qsizetype i = kez8.indexOf("[NO2\"Zone Name 2\"]"); i < kez8.size(); ++i)
        cutShort << kez8[i];

    QTest::newRow("every zone reported") << none << none << QString();
    // The DSP mode line is what marks a zone as present, so without [EO2M0] zone 2 counts as not
    // reported even though its volume line is still read.
    QTest::newRow("zone 2 without its DSP mode, its level read")
        << zone2Mode << none
        << "the unit's configuration lacks zone 2's audio settings; read it again";
    QTest::newRow("cut short after zone 1")
        << cutShort << none
        << "the unit's configuration lacks the audio settings of zones 2, 3, 4, 5, 6, 7 and 8; "
           "read it again";
    // A refusal needs a zone that the wanted configuration sets and the unit lacks; missing from
    // both, or from the wanted one alone, gives none.
    QTest::newRow("neither sets zone 2") << zone2Mode << zone2Mode << QString();
    QTest::newRow("only the unit sets zone 2") << none << zone2Mode << QString();
}

// A zone whose audio the unit did not report, and the configuration sets, has no level to
// start from.
void TestChangeLines::zonesTheUnitDidNotReport()
{
    QFETCH(QByteArrayList, held);
    QFETCH(QByteArrayList, wanted);
    QFETCH(QString, refusal);

    const auto template8Without = [](const QByteArrayList &lines) {
        QByteArrayList kept = templateLines(UnitModel::Kez8);
        // Lines are removed by their exact text; one that is not in the template changes nothing.
        kept.removeIf([&lines](const QByteArray &line) { return lines.contains(line); });
        return readConfiguration(joinKezLines(kept));
    };
    QCOMPARE(zoneAudioTheUnitLacks(template8Without(held), template8Without(wanted)), refusal);
}


void TestChangeLines::soundSetByEachKindOfLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<int>>("zones");
    QTest::addColumn<bool>("presetBands");

    // A value that the start of a configuration holds already counts too.
    QTest::newRow("volume at 0 dB") << QByteArray("[VO3R0]") << QList<int>{3} << false;
    QTest::newRow("balance centred") << QByteArray("[BO16L0]") << QList<int>{16} << false;
    QTest::newRow("DSP mode") << QByteArray("[EO2M1]") << QList<int>{2} << false;
    QTest::newRow("zone band") << QByteArray("[EO2B1L0]") << QList<int>{2} << false;
    QTest::newRow("tone") << QByteArray("[TO5B0T0]") << QList<int>{5} << false;
    QTest::newRow("system EQ") << QByteArray("[EO4P1]") << QList<int>{4} << false;
    // A preset belongs to no zone, so its bands are told by the flag and the zone list stays
    // empty.
    QTest::newRow("preset band") << QByteArray("[EP2B5L0]") << QList<int>{} << true;
    QTest::newRow("zone name") << QByteArray("[NO1\"Den\"]") << QList<int>{} << false;
    QTest::newRow("preset name") << QByteArray("[NEP1\"Flat\"]") << QList<int>{} << false;
    QTest::newRow("group members") << QByteArray("[GAR]") << QList<int>{} << false;
    QTest::newRow("DHCP") << QByteArray("[DHCP0]") << QList<int>{} << false;
}

// kezctl send reads the unit first for these lines, and only for these.
void TestChangeLines::soundSetByEachKindOfLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QList<int>, zones);
    QFETCH(bool, presetBands);

    // The line is given without a model, so the answer cannot depend on whether the value differs
    // from the one held.
    const SoundSettings sets = soundSetBy(line);
    QCOMPARE(sets.zones, zones);
    QCOMPARE(sets.presetBands, presetBands);
    QCOMPARE(sets.any(), !zones.isEmpty() || presetBands);
}

QTEST_GUILESS_MAIN(TestChangeLines)
#include "tst_changelines.moc"
