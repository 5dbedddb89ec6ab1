// SPDX-License-Identifier: GPL-3.0-or-later
#include "modeldump.h"

#include "common/filecontents.h"

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/templates.h"

#include <QTest>

using namespace kez;
using kez::test::goldenText;

// Makes the type known to Qt's meta types, through which a column of the test table holds it and
// QFETCH takes it out again.
Q_DECLARE_METATYPE(UnitModel)

namespace {

/// The lines of zone z's block: its name line up to the next blank line or "[GAR]".
QByteArrayList zoneBlock(const QByteArrayList &text, int z)
{
    // The opening quote belongs to the head: without it zone 1 would also match "[NO10" and the
    // numbers after it.
    const QByteArray head = "[NO" + QByteArray::number(z) + "\"";
    qsizetype at = 0;
    // If the zone has no name line, this runs to the end and the block comes back empty.
    while (at < text.size() && !text[at].startsWith(head))
        ++at;
    QByteArrayList block;
    while (at < text.size() && !text[at].isEmpty() && text[at] != "[GAR]")
        block << text[at++];
    return block;
}

/// A model with one source and one zone, zone 1 present with its DSP mode 0.
ConfigModel oneZoneModel()
{
    ConfigModel model = programStartModel();
    // The counts bound what the writer goes through, so the text has one zone block and one source
    // to look at. The rows then change this model in one respect at a time.
    model.zoneCount = 1;
    model.sourceCount = 1;
    model.zone(1).present = true;
    return model;
}

// Gives one line for each band in rising order, as the writer does: zoneBands(1, -56) begins with
// "[EO1B1L-56]".
QByteArrayList zoneBands(int z, int level = 0)
{
    QByteArrayList lines;
    for (int b = 1; b <= BandCount; ++b)
        lines << "[EO" + QByteArray::number(z) + "B" + QByteArray::number(b) + "L" +
                     QByteArray::number(level) + "]";
    return lines;
}

/// The lines that contain `part`.
QByteArrayList linesContaining(const QByteArrayList &lines, const char *part)
{
    QByteArrayList found;
    for (const QByteArray &line : lines) {
        if (line.contains(part))
            found << line;
    }
    return found;
}

// Applies the text on top of what the model holds and returns the reader's log. It does not reset
// the model, so a second call adds to the first.
QByteArrayList read(const QByteArrayList &text, ConfigModel &model)
{
    QByteArrayList log;
    readConfigurationText(model, joinKezLines(text), &log);
    return log;
}

} // namespace

// Tests the writer against stored texts, against single changes to a small model, and by reading
// back what it wrote; the templates are checked here too. Models start from programStartModel, so
// what a test does not set has a known value.
class TestConfigWriter : public QObject
{
    Q_OBJECT

private slots:
    void goldenTexts_data();
    void goldenTexts();
    void zoneBlocks_data();
    void zoneBlocks();
    void linesOutsideZones_data();
    void linesOutsideZones();
    void readWriteFixedPoint_data();
    void readWriteFixedPoint();
    void templates_data();
    void templates();
    void resetKeepsNamesPresetsAndNetwork();
    void joinedWithCrLf();
    void membershipAndRouteOrder();
};

void TestConfigWriter::goldenTexts_data()
{
    QTest::addColumn<QByteArray>("input"); // the text read; none for the program-start model
    QTest::addColumn<QByteArray>("written");
    // Reading an empty text changes nothing, so this row shows the starting model as it is
    // written.
    QTest::newRow("program start") << QByteArray() << goldenText("program-start-written.kez");
    QTest::newRow("KEZ-8 template")
        << goldenText("template-8.kez") << goldenText("template-8-written.kez");
    QTest::newRow("KEZ-16 template")
        << goldenText("template-16.kez") << goldenText("template-16-written.kez");
    // Every kind of line, some ending in LF or CR alone, a name too long, lines the writer
    // leaves out.
    QTest::newRow("full configuration") << goldenText("full.kez") << goldenText("full-written.kez");
}

// What the writer writes, byte for byte, against texts kept beside the tests.
void TestConfigWriter::goldenTexts()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    ConfigModel model = programStartModel();
    readConfigurationText(model, input, nullptr);
    QCOMPARE(writeConfigurationText(model), written);
    // The text and the list of lines are two ways to the same output, and other tests use
    // whichever suits them, so both are held to the same bytes.
    QCOMPARE(joinKezLines(writeConfiguration(model)), written);
}

void TestConfigWriter::zoneBlocks_data()
{
    // A row holds a function that changes the model. The lambdas are wrapped in ModelChange
    // because a table column needs one type, and every lambda has a type of its own.
    QTest::addColumn<ModelChange>("change");
    QTest::addColumn<QByteArrayList>("block");

    // What follows the bands while the values are 0. There is no line for the system EQ: at 0 it
    // is left out, whereas balance, tone and mode are written even then.
    const QByteArrayList tail{"[BO1R0]", "[TO1B0T0]", "[EO1M0]"};
    QTest::newRow("present zone, all zero")
        << ModelChange([](ConfigModel &) {})
        << (QByteArrayList{"[NO1\" \"]", "[VO1R0]"} + zoneBands(1) + tail);
    // The volume is set to show that it stays unwritten: a zone that is not present gets its name
    // line and no audio lines, whatever its fields hold.
    QTest::newRow("not present: name only") << ModelChange([](ConfigModel &m) {
        m.zone(1).present = false;
        m.zone(1).volume = -20;
    }) << QByteArrayList{"[NO1\" \"]"};
    // Volume and bands are written with the sign they have in the model, bass and treble with the
    // opposite one: a bass of -6 becomes B6 and a treble of 4 becomes T-4.
    QTest::newRow("values widened with their sign")
        << ModelChange([](ConfigModel &m) {
               m.zone(1).volume = -44;
               m.zone(1).bands.fill(-56);
               m.zone(1).bass = -6;
               m.zone(1).treble = 4;
           })
        << (QByteArrayList{"[NO1\" \"]", "[VO1R-44]"} + zoneBands(1, -56) +
            QByteArrayList{"[BO1R0]", "[TO1B6T-4]", "[EO1M0]"});
    // The sign of the balance becomes a letter and the amount goes without one: -7 is L7. Zero
    // counts as right, R0.
    QTest::newRow("left balance") << ModelChange([](ConfigModel &m) { m.zone(1).balance = -7; })
                                  << (QByteArrayList{"[NO1\" \"]", "[VO1R0]"} + zoneBands(1) +
                                      QByteArrayList{"[BO1L7]", "[TO1B0T0]", "[EO1M0]"});
    // The lowest value of a signed byte has no positive counterpart in 8 bits, so the amount must
    // be worked out in a wider type to come out as 128.
    QTest::newRow("balance -128 has amount 128")
        << ModelChange([](ConfigModel &m) { m.zone(1).balance = -128; })
        << (QByteArrayList{"[NO1\" \"]", "[VO1R0]"} + zoneBands(1) +
            QByteArrayList{"[BO1L128]", "[TO1B0T0]", "[EO1M0]"});
    // The system EQ has its own line here because it is above 0, and that line stands between the
    // tone and the mode.
    QTest::newRow("system eq before the mode")
        << ModelChange([](ConfigModel &m) {
               m.zone(1).systemEq = 3;
               m.zone(1).dspMode = 2;
           })
        << (QByteArrayList{"[NO1\" \"]", "[VO1R0]"} + zoneBands(1) +
            QByteArrayList{"[BO1R0]", "[TO1B0T0]", "[EO1P3]", "[EO1M2]"});
    // A unit's mode is a byte: what reads back as negative is written as it was read.
    QTest::newRow("mode -1, negative system eq")
        << ModelChange([](ConfigModel &m) {
               m.zone(1).systemEq = -1;
               m.zone(1).dspMode = -1;
           })
        << (QByteArrayList{"[NO1\" \"]", "[VO1R0]"} + zoneBands(1) +
            QByteArrayList{"[BO1R0]", "[TO1B0T0]", "[EO1M255]"});
    // As an unsigned byte, -56 is 256 - 56 = 200; in the row above, -1 is 255 in the same way.
    QTest::newRow("mode -56") << ModelChange([](ConfigModel &m) { m.zone(1).dspMode = -56; })
                              << (QByteArrayList{"[NO1\" \"]", "[VO1R0]"} + zoneBands(1) +
                                  QByteArrayList{"[BO1R0]", "[TO1B0T0]", "[EO1M200]"});
    // The cut counts bytes: the quoted word has 5, the space 1, "room" 4, the two high bytes 2,
    // the next space 1, which leaves 3 for "123". Quotes inside the name are written as they are,
    // without an escape.
    QTest::newRow("name cut to 16, quotes kept") << ModelChange([](ConfigModel &m) {
        m.zone(1).present = false;
        m.zoneNames[0] = "\"Big\" room\xE9\xFF 1234567890";
    }) << QByteArrayList{"[NO1\"\"Big\" room\xE9\xFF 123\"]"};
}

void TestConfigWriter::zoneBlocks()
{
    QFETCH(ModelChange, change);
    QFETCH(QByteArrayList, block);

    ConfigModel model = oneZoneModel();
    change(model);
    // Just the zone's block is compared, and as a whole, so the order of its lines and a line too
    // many count as well.
    QCOMPARE(zoneBlock(writeConfiguration(model), 1), block);
}

void TestConfigWriter::linesOutsideZones_data()
{
    QTest::addColumn<ModelChange>("change");
    QTest::addColumn<QByteArrayList>("present");
    QTest::addColumn<QByteArrayList>("absent");

    // With DHCP on, the address lines are left out even though the model still holds texts for
    // them.
    QTest::newRow("dhcp on drops the addresses")
        << ModelChange([](ConfigModel &m) { m.network.dhcpEnabled = true; })
        << QByteArrayList{"[DHCP1]"} << QByteArrayList{"[DHCP0]", "[IPIPAddress]", "[NMNetmask]"};
    // The address is text and not a parsed number, so the space at its end is written too.
    QTest::newRow("system settings") << ModelChange([](ConfigModel &m) {
        m.network.displayLevel = 3;
        m.network.frontPanelLocked = true;
        m.network.irLocked = true;
        m.network.ipText = "10.0.0.5 ";
    }) << QByteArrayList{"[SD3]", "[IP10.0.0.5 ]", "[FPL1]", "[IRL1]"}
                                     << QByteArrayList{};
    QTest::newRow("preset name whole")
        << ModelChange([](ConfigModel &m) { m.preset(4).name = "Twenty characters!!!"; })
        << QByteArrayList{"[NEP4\"Twenty characters!!!\"]"} << QByteArrayList{};
    // "Twenty character" is exactly 16 bytes. The same text as a preset's name, in the row above,
    // is written with all its 20.
    QTest::newRow("source name cut to 16")
        << ModelChange([](ConfigModel &m) { m.sourceNames[0] = "Twenty characters!!!"; })
        << QByteArrayList{"[NI1\"Twenty character\"]"} << QByteArrayList{};
    // route() takes favorite, source, zone, while the line puts the zone before the source:
    // route(1, 8, 2) is "[F1AO2I8]". The others are left out because source 12 is above 8, zone 3
    // is above 2, and 'X' is not AudioRoute.
    QTest::newRow("routes within the counts only") << ModelChange([](ConfigModel &m) {
        m.sourceCount = 8;
        m.zoneCount = 2;
        m.route(1, 8, 2) = AudioRoute;
        m.route(1, 12, 1) = AudioRoute;
        m.route(2, 1, 3) = AudioRoute;
        m.route(3, 1, 1) = 'X';
    }) << QByteArrayList{"[F1AO2I8]"} << QByteArrayList{"[F1AO1I12]", "[F2AO3I1]", "[F3AO1I1]"};
    // A count below zero must act like none. The membership set for zone 1 is then not written,
    // but the "[GAR]" marker still is.
    QTest::newRow("no zones, no memberships") << ModelChange([](ConfigModel &m) {
        m.zoneCount = -1;
        m.setMember(1, 1, true);
    }) << QByteArrayList{"[GAR]"} << QByteArrayList{"[G1AO1]", "[NO1\" \"]"};
}

void TestConfigWriter::linesOutsideZones()
{
    QFETCH(ModelChange, change);
    QFETCH(QByteArrayList, present);
    QFETCH(QByteArrayList, absent);

    ConfigModel model = oneZoneModel();
    change(model);
    const QByteArrayList text = writeConfiguration(model);
    // The lines are looked for anywhere in the text, so these rows do not check the order. On
    // failure the message is the line itself.
    for (const QByteArray &line : present)
        QVERIFY2(text.contains(line), line.constData());
    for (const QByteArray &line : absent)
        QVERIFY2(!text.contains(line), line.constData());
}

void TestConfigWriter::readWriteFixedPoint_data()
{
    QTest::addColumn<QByteArrayList>("text");

    QTest::newRow("KEZ-8 template") << templateLines(UnitModel::Kez8);
    QTest::newRow("KEZ-16 template") << templateLines(UnitModel::Kez16);
    // Holds hard cases: quotes and "] inside names, bytes beyond ASCII, an empty name, numbers
    // past a signed byte such as -300 and 128. The lines are not in the writer's order, and the
    // last three are of kinds the writer does not write.
    QTest::newRow("everything") << QByteArrayList{"[SD9]",
                                                  "[DHCP0]",
                                                  "[IP192.168.1.50]",
                                                  "[NM255.255.255.0]",
                                                  "[GW\xE9]gw]",
                                                  "[FPL1]",
                                                  "[IRL1]",
                                                  "[NEP3\"Rock \"n\" roll\"]",
                                                  "[EP3B4L-10]",
                                                  "[NI1\"Caf\xE9 \x80\xFE\"]",
                                                  "[NI6\"\"]",
                                                  "[NO1\"a\"]b\"]",
                                                  "[NO3\"Pool\"]",
                                                  "[VO3R-300]",
                                                  "[EO3B2L7]",
                                                  "[BO3L0]",
                                                  "[TO3B6T-4]",
                                                  "[EO3P2]",
                                                  "[EO3M2]",
                                                  "[EO1M3]",
                                                  "[BO1R128]",
                                                  "[G2AO3]",
                                                  "[G1AO3]",
                                                  "[G10AO1]",
                                                  "[F1AO3I6]",
                                                  "[F10AO1I1]",
                                                  "[NF1\"Dinner party mood\"]",
                                                  "[NG10\"Up\"]",
                                                  "[CO1I1]",
                                                  "[RPO1I2]",
                                                  "[QXSB]"};
    // These modes do not fit a signed byte. Mode 200 is written for a held -56, so reading and
    // writing must agree on that change of form.
    QTest::newRow("modes beyond 127")
        << QByteArrayList{"[NO3\"a\"]", "[VO1R-40]", "[EO1M200]", "[TO2B3T3]", "[EO2M255]",
                          "[EO3M128]", "[EO3B1L4]"};
}

void TestConfigWriter::readWriteFixedPoint()
{
    QFETCH(QByteArrayList, text);

    ConfigModel first = programStartModel();
    read(text, first);
    // The first writing may reorder lines, drop some and shorten names, so it is not compared with
    // the input. It is the form that has to stay the same from here on.
    const QByteArrayList written = writeConfiguration(first);

    // A fresh model, so that whatever the first one held without writing it cannot reach the
    // second text.
    ConfigModel second = programStartModel();
    const QByteArrayList log = read(written, second);
    QCOMPARE(writeConfiguration(second), written);
    QCOMPARE(writeConfigurationText(second), joinKezLines(written));

    // Only the markers are not understood, and nothing the writer cannot write comes back.
    QCOMPARE(linesContaining(log, "Didn't Handle: "),
             (QByteArrayList{"Didn't Handle: [GAR]", "Didn't Handle: [FAR]"}));
    // The openings are searched within lines, so "[CO" covers every zone and source.
    for (const char *gone : {"[CO", "[RPO", "[QXSB]"})
        QVERIFY(linesContaining(written, gone).isEmpty());
}

void TestConfigWriter::templates_data()
{
    QTest::addColumn<UnitModel>("unit");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QByteArrayList>("someLines");
    QTest::addColumn<QByteArray>("lastLine");

    QTest::newRow("KEZ-8") << UnitModel::Kez8 << 185
                           << QByteArrayList{"[NF10\"Favorite Name 10\"]",
                                             "[NG1\"Group Name 1\"]",
                                             "[NEP10\"Preset Name 10\"]",
                                             "[EP10B10L0]",
                                             "[NI8\"Source Name 8\"]",
                                             "[NO8\"Zone Name 8\"]",
                                             "[CO8I1]",
                                             "[EO8M0]",
                                             "[BO8L0]"}
                           << QByteArray("[VO8R-12]");
    // 48 lines more than the KEZ-8: eight more sources with a name line each, and eight more zones
    // with five lines each, for name, CO, DSP mode, balance and volume.
    QTest::newRow("KEZ-16") << UnitModel::Kez16 << 233
                            << QByteArrayList{"[NI16\"Source Name 16\"]", "[NO16\"Zone Name 16\"]",
                                              "[CO16I1]"}
                            << QByteArray("[VO16R-12]");
}

void TestConfigWriter::templates()
{
    QFETCH(UnitModel, unit);
    QFETCH(int, lineCount);
    QFETCH(QByteArrayList, someLines);
    QFETCH(QByteArray, lastLine);

    const QByteArrayList lines = templateLines(unit);
    QCOMPARE(joinKezLines(lines),
             goldenText(unit == UnitModel::Kez8 ? "template-8.kez" : "template-16.kez"));
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.mid(0, 7),
             (QByteArrayList{"[SD0]", "[DHCP1]", "[IP0.0.0.0]", "[NM0.0.0.0]", "[GW0.0.0.0]",
                             "[NF1\"Favorite Name 1\"]", "[NF2\"Favorite Name 2\"]"}));
    // 25 lines come first: 5 for display and network, then 10 favorite names and 10 group names.
    // After the two locks, each preset has its name followed by its bands.
    QCOMPARE(lines.mid(25, 4),
             (QByteArrayList{"[FPL0]", "[IRL0]", "[NEP1\"Preset Name 1\"]", "[EP1B1L0]"}));
    QCOMPARE(lines.last(), lastLine);
    for (const QByteArray &line : someLines)
        QVERIFY2(lines.contains(line), line.constData());

    ConfigModel model = programStartModel();
    QByteArrayList log;
    const ReadSummary summary = readConfigurationText(model, joinKezLines(lines), &log);
    // A template must consist of lines the reader understands. The count of command lines is
    // checked as well, so that a line passed over without a report would show.
    QCOMPARE(summary.notHandled, 0);
    QCOMPARE(summary.commandLines, lineCount);
}

void TestConfigWriter::resetKeepsNamesPresetsAndNetwork()
{
    ConfigModel model = programStartModel();
    read(templateLines(UnitModel::Kez16), model);
    // Sets things for zone 12 and source 12, past the reach of the KEZ-8 text read later, so what
    // becomes of them is due to the reset alone. The display level, by contrast, is set again by
    // that text.
    read({"[EO12B3L5]", "[G1AO12]", "[F1AO12I12]", "[SD2]"}, model);
    // A copy from before the reset, to tell afterwards what was kept.
    ConfigModel expected = model;

    resetConfiguration(model);
    read(templateLines(UnitModel::Kez8), model);

    // What the KEZ-8 text sets, on top of what a reset keeps.
    QCOMPARE(model.zoneCount, 8);
    QCOMPARE(model.zone(12), ZoneAudio{});
    QVERIFY(!model.isMember(1, 12));
    QCOMPARE(model.route(1, 12, 12), NoRoute);
    // zone() counts from 1 but the name list from 0, so index 11 is the name of zone 12. The KEZ-8
    // text names 8 zones; this name can stand only because the reset left it.
    QCOMPARE(model.zoneNames[11], expected.zoneNames[11]);
    QCOMPARE(model.sourceNames[15], QByteArray("Source Name 16"));
    QCOMPARE(model.presets, expected.presets);
    // The 2 set above gives way to the "[SD0]" of the KEZ-8 text.
    QCOMPARE(model.network.displayLevel, 0);
    QCOMPARE(model.network.dhcpEnabled, true);
}

void TestConfigWriter::joinedWithCrLf()
{
    // The line end follows every line, the last and the empty one included, and is not a separator
    // between lines. So an empty list gives an empty text and not a single line end.
    QCOMPARE(joinKezLines({"[SD0]", "", "[GAR]"}), QByteArray("[SD0]\r\n\r\n[GAR]\r\n"));
    QCOMPARE(joinKezLines({}), QByteArray());
}

// Group membership goes zone by zone, then group by group; routes favorite by favorite, then
// zone, then source. Units and stored files rely on this order.
void TestConfigWriter::membershipAndRouteOrder()
{
    ConfigModel model = programStartModel();
    // Given out of order, so that the order found in the text is the writer's and not the input's.
    const QByteArrayList extra{"[G2AO1]",   "[G1AO2]",   "[G3AO1]",  "[F1AO2I1]",
                               "[F1AO1I3]", "[F1AO1I2]", "[F2AO1I1]"};
    readConfigurationText(model, joinKezLines(templateLines(UnitModel::Kez8) + extra), nullptr);
    const QByteArray text = writeConfigurationText(model);
    // Zone 1 comes first with its groups 2 and 3, then zone 2 with group 1. The line ends in the
    // pattern prove that the lines adjoin and that an empty line closes the list.
    QVERIFY(text.contains("[GAR]\r\n[G2AO1]\r\n[G3AO1]\r\n[G1AO2]\r\n\r\n"));
    // Favorite 1 has zone 1 with sources 2 and 3, then zone 2 with source 1; favorite 2 follows,
    // and the favorite names come directly after the routes.
    QVERIFY(text.contains("[FAR]\r\n[F1AO1I2]\r\n[F1AO1I3]\r\n[F1AO2I1]\r\n[F2AO1I1]\r\n[NF1"));
}

// Runs the tests without an application object, so a test added here must not need an event loop
// or other services of QCoreApplication.
QTEST_APPLESS_MAIN(TestConfigWriter)

#include "tst_configwriter.moc"
