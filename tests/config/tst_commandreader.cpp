// SPDX-License-Identifier: GPL-3.0-or-later
#include "modeldump.h"

#include "config/commandreader.h"
#include "config/commandtable.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace kez;

// Tests how bracketed command lines are read into a ConfigModel, by what a line logs, the outcome
// it returns and the model it leaves behind. The tests that read lines start from a new
// programStartModel for each row, so no row depends on another. Beside them stand tests of line
// ends, of field splitting, of whole-command checks and of very long input, and a comparison of
// the matcher with QRegularExpression on random lines. LineOutcome is registered here because it
// serves as a table column.
Q_DECLARE_METATYPE(LineOutcome)

namespace {

QByteArray err(const QByteArray &line)
{
    return "Error parsing: " + line;
}

QByteArray dh(const QByteArray &line)
{
    return "Didn't Handle: " + line;
}

/// The log of a line whose entry matched but whose store failed.
QByteArrayList failedLog(const QByteArray &logLine, const QByteArray &line)
{
    // The entry logs what it read before the store is tried, so a failure leaves three log lines
    // in this order, where a line without an entry leaves just the last kind.
    return {logLine, err(line), dh(line)};
}

} // namespace

class TestCommandReader : public QObject
{
    Q_OBJECT

private slots:
    void wholeCommands_data();
    void wholeCommands();
    void logLines_data();
    void logLines();
    void stores_data();
    void stores();
    void splitFields_data();
    void splitFields();
    void lineEnds_data();
    void lineEnds();
    void onlyBracketLinesAreRead();
    void agreesWithRegularExpressions();
    void hostileLinesFinish_data();
    void hostileLinesFinish();
};

// An empty log means that the line matched an entry which logs nothing. A line without an entry
// leaves "Didn't Handle" instead, so the two cases cannot be mixed up.
void TestCommandReader::logLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArrayList>("log");

    // One row per table entry, in table order.
    QTest::newRow("volume") << QByteArray("[VO1R-12]") << QByteArrayList{"Zone: 1 Volume: -12"};
    QTest::newRow("zone band") << QByteArray("[EO3B10L-5]")
                               << QByteArrayList{"Zone: 3 EQ: 10 Level: -5"};
    QTest::newRow("tone") << QByteArray("[TO2B6T-4]")
                          << QByteArrayList{"Zone: 2 Bass: 6 Treble: -4"};
    QTest::newRow("left balance") << QByteArray("[BO1L7]")
                                  << QByteArrayList{"Zone: 1 Left Balance: 7"};
    QTest::newRow("right balance")
        << QByteArray("[BO1R0]") << QByteArrayList{"Zone: 1 Right Balance: 0"};
    // [EO serves three entries, and the letter after the zone decides: B for a band, M for the DSP
    // mode, P for the system EQ.
    QTest::newRow("dsp mode") << QByteArray("[EO1M0]") << QByteArrayList{"Zone: 1 Mode: 0"};
    QTest::newRow("system eq") << QByteArray("[EO1P3]") << QByteArrayList{"Zone: 1 System EQ: 3"};
    QTest::newRow("preset name") << QByteArray("[NEP1\"Preset Name 1\"]")
                                 << QByteArrayList{"EQ Preset: 1 Name: Preset Name 1"};
    QTest::newRow("preset band") << QByteArray("[EP1B2L-3]")
                                 << QByteArrayList{"EQ: 1 Band: 2 Level: -3"};
    QTest::newRow("favorite name")
        << QByteArray("[NF2\"Dinner\"]") << QByteArrayList{"Favorite: 2 Name: Dinner"};
    QTest::newRow("group name") << QByteArray("[NG3\"Upstairs\"]")
                                << QByteArrayList{"Group: 3 Name: Upstairs"};
    QTest::newRow("zone name") << QByteArray("[NO4\"Kitchen\"]")
                               << QByteArrayList{"Zone: 4 Name: Kitchen"};
    QTest::newRow("source name") << QByteArray("[NI5\"Tuner\"]")
                                 << QByteArrayList{"Source: 5 Name: Tuner"};
    QTest::newRow("restriction") << QByteArray("[RPO3I4]")
                                 << QByteArrayList{"Restrict - Zone: 3 Source: 4"};
    QTest::newRow("membership") << QByteArray("[G2AO5]") << QByteArrayList{"Group: 2 Zone: 5"};
    QTest::newRow("route") << QByteArray("[F1AO2I3]")
                           << QByteArrayList{"Favorite: 1 - Zone: 2 Source: 3"};
    QTest::newRow("front panel") << QByteArray("[FPL1]") << QByteArrayList{"Front Panel: 1"};
    QTest::newRow("ir lockout") << QByteArray("[IRL0]") << QByteArrayList{"IR Lockout: 0"};
    QTest::newRow("display") << QByteArray("[SD3]") << QByteArrayList{"Display: 3"};
    QTest::newRow("dhcp") << QByteArray("[DHCP1]") << QByteArrayList{"DHCP: 1"};
    QTest::newRow("ip") << QByteArray("[IP10.0.0.2]") << QByteArrayList{"IP: 10.0.0.2"};
    QTest::newRow("netmask") << QByteArray("[NM255.0.0.0]") << QByteArrayList{"Netmask: 255.0.0.0"};
    QTest::newRow("gateway") << QByteArray("[GW10.0.0.1]") << QByteArrayList{"Gateway: 10.0.0.1"};
    QTest::newRow("request, no log") << QByteArray("[QXSB]") << QByteArrayList{};
    QTest::newRow("CO, no log") << QByteArray("[CO1I1]") << QByteArrayList{};

    // How a line is searched.
    QTest::newRow("small letters")
        << QByteArray("[vo1r-12]") << QByteArrayList{"Zone: 1 Volume: -12"};
    QTest::newRow("text after the command")
        << QByteArray("[VO1R-12] kitchen, lowered") << QByteArrayList{"Zone: 1 Volume: -12"};
    // The search is not tied to the start of the line: it passes over "[xx " and matches from the
    // second bracket.
    QTest::newRow("command inside the line")
        << QByteArray("[xx [VO1R-12]") << QByteArrayList{"Zone: 1 Volume: -12"};
    // A line that opens with a name command is tried against that entry alone. Otherwise the
    // volume entry, which is earlier in the table, would take the [VO2R-5] inside the name.
    QTest::newRow("a line that begins with a name is the name's")
        << QByteArray("[NO1\"[VO2R-5]\"]") << QByteArrayList{"Zone: 1 Name: [VO2R-5]"};
    // The same text behind "[x " no longer opens the line, so table order decides and the volume
    // of zone 2 wins.
    QTest::newRow("elsewhere the earlier entry wins")
        << QByteArray("[x [NO1\"[VO2R-5]\"]") << QByteArrayList{"Zone: 2 Volume: -5"};
    QTest::newRow("numbers logged as written")
        << QByteArray("[VO007R-0012]") << QByteArrayList{"Zone: 007 Volume: -0012"};
    // The last quote and bracket pair ends the name, so the earlier pair after hi belongs to it,
    // and " tail]" is text after the command.
    QTest::newRow("name ends at the last quote before ]")
        << QByteArray("[NO5\"say \"hi\"] now\"] tail]")
        << QByteArrayList{"Zone: 5 Name: say \"hi\"] now"};
    // All twenty letters are logged, whereas stores_data expects a favorite name of the same
    // letters to be held as sixteen.
    QTest::newRow("long name logged whole") << QByteArray("[NO1\"abcdefghijklmnopqrst\"]")
                                            << QByteArrayList{"Zone: 1 Name: abcdefghijklmnopqrst"};
    // FF is the byte splitFields cuts at, so the name ends there. The literal is in two parts
    // because c and d are hex digits and would otherwise be read as part of the escape.
    QTest::newRow("name cut at byte FF") << QByteArray("[NO1\"ab\xFF"
                                                       "cd\"]")
                                         << QByteArrayList{"Zone: 1 Name: ab"};
    QTest::newRow("free text cut at byte FF") << QByteArray("[IP1.2\xFF"
                                                            "3]")
                                              << QByteArrayList{"IP: 1.2"};
    QTest::newRow("free text to the last ]") << QByteArray("[IP1]2]") << QByteArrayList{"IP: 1]2"};
    QTest::newRow("high bytes kept") << QByteArray("[NI1\"Caf\xE9 \x80\xFE\"]")
                                     << QByteArrayList{"Source: 1 Name: Caf\xE9 \x80\xFE"};
    // The digits do not fit an int, yet nothing fails: a flag is compared with the text "1" and
    // not turned into a number.
    QTest::newRow("flag not converted")
        << QByteArray("[FPL99999999999]") << QByteArrayList{"Front Panel: 99999999999"};
    QTest::newRow("restriction not converted")
        << QByteArray("[RPO99999999999I0]")
        << QByteArrayList{"Restrict - Zone: 99999999999 Source: 0"};
    QTest::newRow("zone name above 16 handled")
        << QByteArray("[NO20\"x\"]") << QByteArrayList{"Zone: 20 Name: x"};
    // With no name to store, preset number 0 is not held against the line, whereas [NEP11"x"]
    // below fails. Zone names differ: [NO0""] fails although its name is empty.
    QTest::newRow("empty preset name handled")
        << QByteArray("[NEP0\"\"]") << QByteArrayList{"EQ Preset: 0 Name: "};

    // Lines no entry matches.
    for (const char *line :
         {"[GAR]", "[FAR]", "[XYZ]", "[VO1R-12", "[EO1M2P3]", "[VO1R+5]", "[NO1\"x\"", "[]", "["}) {
        // [GAR] and [FAR] have no table entry. Others break the form of a command: a bracket or
        // quote is missing, [VO1R+5] has a plus where a minus is the one sign taken, and [EO1M2P3]
        // goes on after the number instead of closing.
        QTest::newRow(line) << QByteArray(line) << QByteArrayList{dh(line)};
    }

    // Lines whose entry matches but whose store fails.
    const struct
    {
        const char *line;
        const char *logLine;
    } failures[] = {
        {"[VO2R123456789012]", "Zone: 2 Volume: 123456789012"},
        {"[VO99999999999R1]", "Zone: 99999999999 Volume: 1"},
        {"[NO0\"Zero\"]", "Zone: 0 Name: Zero"},
        {"[NO0\"\"]", "Zone: 0 Name: "},
        {"[NI99999999999\"x\"]", "Source: 99999999999 Name: x"},
        {"[VO0R1]", "Zone: 0 Volume: 1"},
        {"[VO17R1]", "Zone: 17 Volume: 1"},
        {"[EO1B11L0]", "Zone: 1 EQ: 11 Level: 0"},
        {"[EO1B0L0]", "Zone: 1 EQ: 0 Level: 0"},
        {"[EP11B1L0]", "EQ: 11 Band: 1 Level: 0"},
        {"[NEP11\"x\"]", "EQ Preset: 11 Name: x"},
        {"[NF0\"x\"]", "Favorite: 0 Name: x"},
        {"[NG11\"x\"]", "Group: 11 Name: x"},
        {"[G11AO1]", "Group: 11 Zone: 1"},
        {"[G1AO17]", "Group: 1 Zone: 17"},
        {"[F11AO1I1]", "Favorite: 11 - Zone: 1 Source: 1"},
        {"[F1AO1I17]", "Favorite: 1 - Zone: 1 Source: 17"},
        {"[SD99999999999]", "Display: 99999999999"},
        {"[TO1B5T2147483648]", "Zone: 1 Bass: 5 Treble: 2147483648"},
    };
    // A row fails because a number does not fit an int, such as 2147483648, one above the largest,
    // or because it lies outside its table, such as zone 17 of 16 or band 0, since bands start at
    // 1.
    for (const auto &failure : failures) {
        QTest::newRow(failure.line)
            << QByteArray(failure.line) << failedLog(failure.logLine, failure.line);
    }
}

void TestCommandReader::logLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, log);

    ConfigModel model = programStartModel();
    QByteArrayList actual;
    readCommandLine(model, line, &actual);
    QCOMPARE(actual, log);
}

// Each row reads its lines in order into one model, while change makes the expected difference by
// hand on a second one. So change must name all that the lines do, side effects such as a raised
// zoneCount included. lastOutcome belongs to the last line alone.
void TestCommandReader::stores_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<LineOutcome>("lastOutcome");
    QTest::addColumn<ModelChange>("change");

    const auto ok = LineOutcome::Handled;
    const auto failed = LineOutcome::Failed;
    // A table column takes just the type it was declared with, and a lambda has a type of its own,
    // so each change is wrapped in ModelChange.
    const ModelChange nothing = [](ConfigModel &) {};

    // -300 is not refused but cut to its low 8 bits: -300 + 256 = -44.
    QTest::newRow("volume low 8 bits")
        << QByteArrayList{"[VO3R-300]"} << ok
        << ModelChange([](ConfigModel &m) { m.zone(3).volume = -44; });
    QTest::newRow("band low 8 bits")
        << QByteArrayList{"[EO2B1L200]"} << ok
        << ModelChange([](ConfigModel &m) { m.zone(2).bands[0] = -56; });
    // Both tone values change sign when stored, bass 6 to -6 and treble -4 to 4, while the log
    // shows them as written.
    QTest::newRow("tone held negated")
        << QByteArrayList{"[TO2B6T-4]"} << ok << ModelChange([](ConfigModel &m) {
               m.zone(2).bass = -6;
               m.zone(2).treble = 4;
           });
    // The smallest int has no positive counterpart in an int, so negating it must not go through
    // plain int arithmetic. What counts is the low byte of the true result.
    QTest::newRow("tone negation without overflow")
        << QByteArrayList{"[TO1B-2147483648T2147483647]"} << ok << ModelChange([](ConfigModel &m) {
               m.zone(1).bass = 0;   // 2147483648 keeps low byte 0x00
               m.zone(1).treble = 1; // -2147483647 keeps low byte 0x01
           });
    // Bass is stored before treble is converted and is not taken back when treble fails, so -5
    // stays although the outcome is Failed.
    QTest::newRow("tone keeps bass when treble fails")
        << QByteArrayList{"[TO1B5T99999999999]"} << failed
        << ModelChange([](ConfigModel &m) { m.zone(1).bass = -5; });
    QTest::newRow("left balance negated")
        << QByteArrayList{"[BO1L7]"} << ok
        << ModelChange([](ConfigModel &m) { m.zone(1).balance = -7; });
    // The balance is set to 9 first, so that the 0 left by the second line can be told from a
    // value never written.
    QTest::newRow("left balance of the smallest number")
        << QByteArrayList{"[BO1R9]", "[BO1L-2147483648]"} << ok
        << ModelChange([](ConfigModel &m) { m.zone(1).balance = 0; });
    QTest::newRow("right balance") << QByteArrayList{"[BO4R-3]"} << ok
                                   << ModelChange([](ConfigModel &m) { m.zone(4).balance = -3; });
    QTest::newRow("dsp mode makes the zone present")
        << QByteArrayList{"[EO5M2]"} << ok << ModelChange([](ConfigModel &m) {
               m.zone(5).present = true;
               m.zone(5).dspMode = 2;
           });
    // The zone is marked present before the mode is converted, so the mark outlives the failure.
    QTest::newRow("dsp mode keeps present when the mode fails")
        << QByteArrayList{"[EO5M99999999999]"} << failed
        << ModelChange([](ConfigModel &m) { m.zone(5).present = true; });
    QTest::newRow("system eq") << QByteArrayList{"[EO1P7]"} << ok
                               << ModelChange([](ConfigModel &m) { m.zone(1).systemEq = 7; });
    QTest::newRow("preset band") << QByteArrayList{"[EP10B10L-9]"} << ok
                                 << ModelChange([](ConfigModel &m) { m.preset(10).bands[9] = -9; });
    // All 23 characters are kept; the limit of 16 in the favorite name row does not hold for
    // presets.
    QTest::newRow("preset name whole")
        << QByteArrayList{"[NEP2\"A very long preset name\"]"} << ok
        << ModelChange([](ConfigModel &m) { m.preset(2).name = "A very long preset name"; });
    QTest::newRow("empty preset name keeps the old one")
        << QByteArrayList{"[NEP1\"Keep\"]", "[NEP1\"\"]"} << ok
        << ModelChange([](ConfigModel &m) { m.preset(1).name = "Keep"; });
    QTest::newRow("favorite name cut to 16")
        << QByteArrayList{"[NF10\"abcdefghijklmnopqrst\"]"} << ok
        << ModelChange([](ConfigModel &m) { m.favoriteNames[9] = "abcdefghijklmnop"; });
    QTest::newRow("group name") << QByteArrayList{"[NG1\"Up\"]"} << ok
                                << ModelChange([](ConfigModel &m) { m.groupNames[0] = "Up"; });
    // A zone name line also raises zoneCount to its number, so the expected change sets the count
    // beside the name.
    QTest::newRow("name with quotes and brackets")
        << QByteArrayList{"[NO2\"a\"]b\"]"} << ok << ModelChange([](ConfigModel &m) {
               m.zoneNames[1] = "a\"]b";
               m.zoneCount = 2;
           });
    QTest::newRow("name of one blank is a name")
        << QByteArrayList{"[NO1\"Old\"]", "[NO1\" \"]"} << ok << ModelChange([](ConfigModel &m) {
               m.zoneNames[0] = " ";
               m.zoneCount = 1;
           });
    QTest::newRow("name cut at byte FF") << QByteArrayList{"[NI3\"ab\xFF"
                                                           "cd\"]"}
                                         << ok << ModelChange([](ConfigModel &m) {
                                                m.sourceNames[2] = "ab";
                                                m.sourceCount = 3;
                                            });
    // Zone 20 has no place for its name, so "t" is dropped, but the line is handled and lifts the
    // count from 8 to the limit of 16.
    QTest::newRow("zone above 16 raises the count to 16 only")
        << QByteArrayList{"[NO1\"a\"]", "[NO8\"h\"]", "[NO20\"t\"]"} << ok
        << ModelChange([](ConfigModel &m) {
               m.zoneNames[0] = "a";
               m.zoneNames[7] = "h";
               m.zoneCount = 16;
           });
    QTest::newRow("empty zone name raises the count")
        << QByteArrayList{"[NO5\"\"]"} << ok
        << ModelChange([](ConfigModel &m) { m.zoneCount = 5; });
    // The count is the highest number seen: 3 after 8 leaves it at 8.
    QTest::newRow("counts never fall") << QByteArrayList{"[NI8\"\"]", "[NI3\"\"]"} << ok
                                       << ModelChange([](ConfigModel &m) { m.sourceCount = 8; });
    QTest::newRow("source above 16") << QByteArrayList{"[NI2147483647\"x\"]"} << ok
                                     << ModelChange([](ConfigModel &m) { m.sourceCount = 16; });
    QTest::newRow("zone 0 leaves the count")
        << QByteArrayList{"[NO0\"Zero\"]"} << failed << nothing;
    QTest::newRow("membership") << QByteArrayList{"[G2AO5]"} << ok
                                << ModelChange([](ConfigModel &m) { m.setMember(2, 5, true); });
    // The command gives favorite 1, zone 2, source 3, while route() takes favorite, source, zone,
    // hence route(1, 3, 2).
    QTest::newRow("route is favorite, source, zone")
        << QByteArrayList{"[F1AO2I3]"} << ok
        << ModelChange([](ConfigModel &m) { m.route(1, 3, 2) = AudioRoute; });
    // [FPL01] turns the front panel lock off again, since "01" is not the text "1", and the IR
    // lock alone remains.
    QTest::newRow("flag is exactly 1")
        << QByteArrayList{"[FPL1]", "[IRL1]", "[FPL01]"} << ok
        << ModelChange([](ConfigModel &m) { m.network.irLocked = true; });
    QTest::newRow("dhcp") << QByteArrayList{"[DHCP1]"} << ok
                          << ModelChange([](ConfigModel &m) { m.network.dhcpEnabled = true; });

    const struct
    {
        const char *line;
        // The number read, brought into 0 to 4: 9 becomes 4, and -1 becomes 0.
        int level;
        // The low 8 bits as a signed number: 255 gives -1, and 260 - 256 = 4.
        int read;
    } displays[] = {{"[SD3]", 3, 3}, {"[SD9]", 4, 9}, {"[SD255]", 0, -1}, {"[SD260]", 4, 4}};
    // The lambda captures display by value because it runs in stores(), after this function has
    // returned and the array is gone.
    for (const auto &display : displays) {
        QTest::newRow(display.line)
            << QByteArrayList{display.line} << ok << ModelChange([display](ConfigModel &m) {
                   m.network.displayLevel = display.level;
                   m.network.displayLevelRead = std::int8_t(display.read);
               });
    }
    QTest::newRow("addresses") << QByteArrayList{"[IP10.0.0.2]", "[NM255.0.0.0]", "[GW10.0.0.1]"}
                               << ok << ModelChange([](ConfigModel &m) {
                                      m.network.ipText = "10.0.0.2";
                                      m.network.netmaskText = "255.0.0.0";
                                      m.network.gatewayText = "10.0.0.1";
                                  });
    QTest::newRow("empty address keeps the old one")
        << QByteArrayList{"[IP]", "[NM]", "[GW]"} << ok << nothing;

    for (const char *line :
         {"[VO0R1]", "[VO17R1]", "[EO1B11L0]", "[EO1B0L0]", "[EO0M1]", "[EP0B1L1]", "[EP1B11L1]",
          "[NEP11\"x\"]", "[NF11\"x\"]", "[NG0\"x\"]", "[G0AO1]", "[G1AO17]", "[F11AO1I1]",
          "[F1AO0I1]", "[F1AO1I17]", "[VO2R123456789012]", "[SD2147483648]"}) {
        // Unlike the tone and DSP mode rows above, these failures leave the model as it was. The
        // prefix marks such rows in the test output.
        QTest::newRow(QByteArray("outside: ").append(line).constData())
            << QByteArrayList{line} << failed << nothing;
    }
}

void TestCommandReader::stores()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(LineOutcome, lastOutcome);
    QFETCH(ModelChange, change);

    ConfigModel actual = programStartModel();
    // No row expects NotHandled, so a row without lines could not pass by accident.
    LineOutcome outcome = LineOutcome::NotHandled;
    for (const QByteArray &line : lines)
        outcome = readCommandLine(actual, line, nullptr);
    ConfigModel expected = programStartModel();
    change(expected);

    QCOMPARE(outcome, lastOutcome);
    // The dump comes first because it shows which value differs; the equality after it also covers
    // what the dump does not write.
    QCOMPARE(dumpModel(actual), dumpModel(expected));
    QVERIFY(actual == expected);
}

void TestCommandReader::splitFields_data()
{
    QTest::addColumn<QByteArray>("joined");
    QTest::addColumn<QByteArrayList>("fields");

    QTest::newRow("empty") << QByteArray() << QByteArrayList{"", "", ""};
    QTest::newRow("three") << QByteArray("a\xFF"
                                         "b\xFF"
                                         "c")
                           << QByteArrayList{"a", "b", "c"};
    QTest::newRow("two") << QByteArray("a\xFF"
                                       "b")
                         << QByteArrayList{"a", "b", ""};
    QTest::newRow("empty middle") << QByteArray("a\xFF\xFF"
                                                "c")
                                  << QByteArrayList{"a", "", "c"};
    // Text after the third separator is left out and not joined to the third field.
    QTest::newRow("fourth dropped") << QByteArray("a\xFF"
                                                  "b\xFF"
                                                  "c\xFF"
                                                  "d")
                                    << QByteArrayList{"a", "b", "c"};
    QTest::newRow("lone separator") << QByteArray("\xFF") << QByteArrayList{"", "", ""};
}

void TestCommandReader::splitFields()
{
    QFETCH(QByteArray, joined);
    QFETCH(QByteArrayList, fields);

    // The kez:: is needed: inside this member function the plain name would find the test slot
    // itself.
    const CommandFields actual = kez::splitFields(joined);
    // The inner parentheses keep the commas of the braced list from being taken as separators of
    // macro arguments.
    QCOMPARE(
        (QByteArrayList{actual[0].toByteArray(), actual[1].toByteArray(), actual[2].toByteArray()}),
        fields);
}

void TestCommandReader::lineEnds_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("CR LF") << QByteArray("[NO1\"a\"]\r\n[NO2\"b\"]\r\n");
    QTest::newRow("CR") << QByteArray("[NO1\"a\"]\r[NO2\"b\"]\r");
    QTest::newRow("LF") << QByteArray("[NO1\"a\"]\n[NO2\"b\"]\n");
    QTest::newRow("LF CR") << QByteArray("[NO1\"a\"]\n\r[NO2\"b\"]\n\r");
    // The run of line ends makes empty lines, which are neither logged nor counted as commands,
    // and the last line is read although nothing ends it.
    QTest::newRow("mixed, no end at the end") << QByteArray("[NO1\"a\"]\n\r\n\r\r\n[NO2\"b\"]");
}

void TestCommandReader::lineEnds()
{
    QFETCH(QByteArray, text);

    ConfigModel model = programStartModel();
    QByteArrayList log;
    const ReadSummary summary = readConfigurationText(model, text, &log);
    QCOMPARE(log, (QByteArrayList{"Zone: 1 Name: a", "Zone: 2 Name: b"}));
    QCOMPARE(summary.commandLines, 2);
    QCOMPARE(model.zoneNames[1], QByteArray("b"));
}

void TestCommandReader::onlyBracketLinesAreRead()
{
    // A line is read only if its very first character is a bracket, so the blank, the missing
    // bracket and the # each rule a line out without a log entry. Of the three lines left,
    // [VO1R-4] is stored, [GAR] is a marker, and [VO1R-5 lacks its end and matches nothing.
    const QByteArray text = " [VO1R-1]\r\n"
                            "\r\n"
                            "VO1R-2]\r\n"
                            "# [VO1R-3]\r\n"
                            "[VO1R-4]\r\n"
                            "[GAR]\r\n"
                            "[VO1R-5\r\n";
    ConfigModel model = programStartModel();
    QByteArrayList log;
    const ReadSummary summary = readConfigurationText(model, text, &log);
    QCOMPARE(log, (QByteArrayList{"Zone: 1 Volume: -4", "Didn't Handle: [GAR]",
                                  "Didn't Handle: [VO1R-5"}));
    QCOMPARE(summary.commandLines, 3);
    QCOMPARE(summary.notHandled, 1); // the marker is counted apart
    QCOMPARE(summary.markers, 1);
    QCOMPARE(summary.failed, 0);
    // -4 shows that neither the skipped lines before it nor the unclosed one after it were stored.
    QCOMPARE(model.zone(1).volume, std::int8_t(-4));
}

// The matcher is a purpose-built engine; a general regular-expression engine must find the
// same matches and groups for every expression of the table on lines built from the
// pieces commands are made of.
void TestCommandReader::agreesWithRegularExpressions()
{
    // Patterns and matchers share one index: matchers[n] must be compiled from patterns[n], which
    // the loops below rely on.
    const auto &patterns = commandPatterns();
    const auto &matchers = compiledCommandTable().matchers;
    std::vector<QRegularExpression> references;
    for (const CommandPattern &pattern : patterns) {
        // The matcher takes small letters as well, so the reference has to ignore case too.
        references.emplace_back(QString::fromLatin1(pattern.expression),
                                QRegularExpression::CaseInsensitiveOption);
        // An invalid expression would never match and make the comparison worthless.
        QVERIFY2(references.back().isValid(), pattern.expression);
    }

    // Besides single parts there are ready openings such as [NO1", so that random lines become
    // full commands often enough to test the groups.
    const char *const pieces[] = {
        "[",  "]",   "\"",  "-",    "0",    "1",    "7",   "12",     "99999999999", "VO",
        "vo", "R",   "r",   "EO",   "B",    "L",    "T",   "TO",     "BO",          "M",
        "P",  "NEP", "EP",  "NF",   "NG",   "NO",   "NI",  "RPO",    "I",           "G",
        "AO", "F",   "FPL", "IRL",  "SD",   "DHCP", "IP",  "NM",     "GW",          "QXSB",
        "CO", " ",   "x",   "\xFF", "\xE9", "\x80", "\"]", "[NO1\"", "[VO1R-",      "[IP",
    };
    QRandomGenerator random(20261215);
    const int lines = 40000;
    for (int i = 0; i < lines; ++i) {
        QByteArray line;
        const int count = random.bounded(1, 12);
        for (int k = 0; k < count; ++k)
            line += pieces[random.bounded(int(std::size(pieces)))];
        // Latin-1 turns each byte into the one character of the same value, so bytes such as FF
        // reach the reference engine intact and its captures convert back without loss.
        const QString latin1 = QString::fromLatin1(line);

        // A line that begins with a command carrying a text is matched by its entry alone.
        int textEntry = -1;
        for (size_t entry = 0; entry < patterns.size(); ++entry) {
            const QByteArray expression = patterns[entry].expression;
            for (const QByteArray keyword : {"NO", "NI", "NF", "NG", "NEP", "IP", "NM", "GW", "CO"}) {
                // The parenthesis after the keyword makes sure that it is the whole command word
                // of the expression. The line is put in capitals first, so "[no1" is found as NO.
                if (expression.startsWith("\\[" + keyword + "(") &&
                    line.toUpper().startsWith('[' + keyword))
                    textEntry = int(entry);
            }
        }
        int firstMatch = -1;
        for (size_t entry = 0; entry < patterns.size(); ++entry) {
            MatchGroups groups;
            const bool matched = matchers[entry].search(line, groups);
            const QRegularExpressionMatch reference = references[entry].match(latin1);
            // The line goes into the message as hex, since it may hold quotes and bytes that do
            // not print.
            const QByteArray where = line.toHex() + " / " + patterns[entry].expression;
            QVERIFY2(matched == reference.hasMatch(), where.constData());
            if (!matched)
                continue;
            // Keeps the first match in table order, unless the line opens with a text command:
            // then just that entry counts. For [NO1"[VO2R-5]"] the volume entry matches earlier
            // but is passed over. If the text entry itself does not match, -1 stays, and findEntry
            // must find nothing either.
            if (firstMatch < 0 && (textEntry < 0 || textEntry == int(entry)))
                firstMatch = int(entry);
            for (int g = 0; g < 3; ++g) {
                // captured(0) is the whole match, so the groups start at 1. A group the expression
                // does not have comes back empty, and the matcher must leave it empty as well.
                const QByteArray expected = reference.captured(g + 1).toLatin1();
                QVERIFY2(groups[size_t(g)].toByteArray() == expected, where.constData());
            }
        }
        if (textEntry >= 0 && firstMatch != textEntry)
            firstMatch = -1;
        // The reader's shortcut past entries that cannot match picks the same entry.
        MatchGroups groups;
        QVERIFY2(compiledCommandTable().findEntry(line, groups) == firstMatch,
                 line.toHex().constData());
    }
}

void TestCommandReader::hostileLinesFinish_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<LineOutcome>("outcome");

    const qsizetype big = 1 << 20;
    // Each of the 349525 openings is a place where a match could begin. A search that ran from
    // each of them to the end of the line would take time growing with the square of the length.
    QTest::newRow("many openings without a close")
        << QByteArray("[IP").repeated(big / 3) << LineOutcome::NotHandled;
    QTest::newRow("many names without a close")
        << QByteArray("[NO1\"").repeated(big / 5) << LineOutcome::NotHandled;
    // The entry matches a number of any length, and converting it fails, hence Failed and not
    // NotHandled.
    QTest::newRow("a megabyte of digits")
        << "[VO" + QByteArray(big, '7') + "R1]" << LineOutcome::Failed;
    // The name is cut at its first FF byte and so is empty, which for a preset is handled and
    // keeps the old name.
    QTest::newRow("a megabyte name")
        << "[NEP1\"" + QByteArray(big, '\xFF') + "\"]" << LineOutcome::Handled;
    QByteArray everyByte;
    // b is an int because a char could not count up to 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    QTest::newRow("every byte value") << "[" + everyByte.repeated(64) << LineOutcome::NotHandled;
}

void TestCommandReader::hostileLinesFinish()
{
    QFETCH(QByteArray, line);
    QFETCH(LineOutcome, outcome);

    ConfigModel model = programStartModel();
    QByteArrayList log;
    // Coming back at all is the main point; the log is passed so that copying the long texts into
    // it is part of the run.
    QCOMPARE(readCommandLine(model, line, &log), outcome);
}

void TestCommandReader::wholeCommands_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("stores"); // storesSetting
    QTest::addColumn<bool>("whole");  // isWholeCommand

    QTest::newRow("a setting") << QByteArray("[VO1R-20]") << true << true;
    // The search finds the volume behind the marker, so the line stores a setting, but it holds
    // more than that one command and is not whole.
    QTest::newRow("a marker before it") << QByteArray("[GAR][VO1R-20]") << true << false;
    QTest::newRow("a second command after it") << QByteArray("[VO1R-20][GAR]") << true << false;
    QTest::newRow("text after it") << QByteArray("[VO1R-20] x") << true << false;
    QTest::newRow("text before it") << QByteArray("x[VO1R-20]") << false << false;
    // The name runs to the last quote and bracket pair, so the inner quotes and [QXSB] are part of
    // it and the line is one command.
    QTest::newRow("a name holding quotes and the marker")
        << QByteArray("[NF1\"Night \"[QXSB]\"]") << true << true;
    QTest::newRow("an address holding the marker") << QByteArray("[IP[QXSB]]") << true << true;
    QTest::newRow("the marker") << QByteArray("[QXSB]") << false << false;
    QTest::newRow("a comment") << QByteArray("[CO x]") << false << false;
    // The form is right, but zone 99 lies outside the table, so nothing would be stored.
    QTest::newRow("a zone beyond the table") << QByteArray("[VO99R-3]") << false << false;
    QTest::newRow("an empty answer") << QByteArray("[x]") << false << false;
}

void TestCommandReader::wholeCommands()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, stores);
    QFETCH(bool, whole);
    QCOMPARE(storesSetting(line), stores);
    QCOMPARE(isWholeCommand(line), whole);
}

// No application object is created, since reading lines needs no event loop.
QTEST_APPLESS_MAIN(TestCommandReader)

#include "tst_commandreader.moc"
