// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/filecontents.h"
#include "simulatedunit.h"
#include "unitsettings.h"

#include "config/linesplitter.h"

#include <QTcpSocket>
#include <QTest>

using namespace kez;
using namespace kez::sim;
using namespace kez::test;

// Checks a store of bracketed setting lines: which lines it takes, which it refuses, and in what
// order it gives them back. Text goes in through apply() or applyText(), and lines() returns
// everything held in one fixed order that does not depend on the order sent. The data-driven tests
// start each row with a fresh UnitSettings, so no row depends on another. The last test sends
// lines to a SimulatedUnit over a local socket and compares its answers and resulting
// configuration.
class TestUnitSettings : public QObject
{
    Q_OBJECT

private slots:
    void linesTaken_data();
    void linesTaken();
    void linesRefused_data();
    void linesRefused();
    void dumpsTheWrittenText();
    void answersOverTelnet();
};

void TestUnitSettings::linesTaken_data()
{
    QTest::addColumn<QByteArrayList>("sent");
    QTest::addColumn<QByteArrayList>("held");

    QTest::newRow("nothing: the markers alone")
        << QByteArrayList{} << QByteArrayList{"[GAR]", "[FAR]"};
    // A setting is matched by its parsed number, not its text: "[VO01R-30]" replaces "[VO1R-20]",
    // yet comes back with its leading zero as sent.
    QTest::newRow("a later line for a setting replaces the earlier")
        << QByteArrayList{"[VO1R-12]", "[VO2R-5]", "[VO1R-20]", "[VO01R-30]"}
        << QByteArrayList{"[VO01R-30]", "[VO2R-5]", "[GAR]", "[FAR]"};
    // The side, L or R, belongs to the value and not to the key, so "[BO1R0]" replaces "[BO1L3]".
    QTest::newRow("left and right balance set one balance")
        << QByteArrayList{"[BO1L3]", "[BO2R4]", "[BO1R0]"}
        << QByteArrayList{"[BO1R0]", "[BO2R4]", "[GAR]", "[FAR]"};
    // Bands sort as numbers: B1 comes before B10, though comparing the texts would put
    // "[EO1B10L6]" ahead of "[EO1B1L2]", as '0' sorts before 'L'.
    QTest::newRow("each kind of zone line is a setting of its own")
        << QByteArrayList{"[EO1M2]",    "[EO1P3]",   "[EO1B10L6]",      "[EO1B1L2]",
                          "[TO1B2T-4]", "[VO1R-20]", "[NO1\"Kitchen\"]"}
        << QByteArrayList{"[NO1\"Kitchen\"]", "[VO1R-20]", "[EO1B1L2]", "[EO1B10L6]", "[TO1B2T-4]",
                          "[EO1P3]",          "[EO1M2]",   "[GAR]",     "[FAR]"};
    // The lines are sent in exactly the reverse of the expected order. Memberships sort by the
    // number after AO first, so "[G2AO1]" precedes "[G1AO2]", while routes sort by the number
    // after F first.
    QTest::newRow("the dump's order, whatever the order sent")
        << QByteArrayList{"[RPO2I1]",      "[NG1\"Up\"]", "[NF2\"Late\"]", "[F2AO1I3]",
                          "[F1AO2I1]",     "[G1AO2]",     "[G2AO1]",       "[EO2M0]",
                          "[NO1\"Hall\"]", "[NI1\"TV\"]", "[EP1B2L3]",     "[NEP1\"Vocal\"]",
                          "[IRL1]",        "[FPL0]",      "[GW10.0.0.1]",  "[NM255.0.0.0]",
                          "[IP10.0.0.5]",  "[DHCP0]",     "[SD3]"}
        << QByteArrayList{"[SD3]",        "[DHCP0]",     "[IP10.0.0.5]",  "[NM255.0.0.0]",
                          "[GW10.0.0.1]", "[FPL0]",      "[IRL1]",        "[NEP1\"Vocal\"]",
                          "[EP1B2L3]",    "[NI1\"TV\"]", "[NO1\"Hall\"]", "[EO2M0]",
                          "[GAR]",        "[G2AO1]",     "[G1AO2]",       "[FAR]",
                          "[F1AO2I1]",    "[F2AO1I3]",   "[NF2\"Late\"]", "[NG1\"Up\"]",
                          "[RPO2I1]"};
    // Only memberships sent before the marker go; "[G3AO2]" comes after it and stays. The dump
    // puts each marker ahead of the lines it clears, so a dump can be applied again without losing
    // them.
    QTest::newRow("[GAR] forgets the memberships, nothing else")
        << QByteArrayList{"[G1AO1]", "[G2AO3]", "[NG1\"A\"]", "[F1AO1I1]", "[GAR]", "[G3AO2]"}
        << QByteArrayList{"[GAR]", "[G3AO2]", "[FAR]", "[F1AO1I1]", "[NG1\"A\"]"};
    QTest::newRow("[FAR] forgets the routes, nothing else")
        << QByteArrayList{"[F1AO1I1]", "[F2AO2I2]", "[G1AO1]", "[NF1\"B\"]", "[FAR]", "[F3AO1I2]"}
        << QByteArrayList{"[GAR]", "[G1AO1]", "[FAR]", "[F3AO1I2]", "[NF1\"B\"]"};
    // A quote or bracket inside a name does not end it; only the closing quote and bracket at the
    // line's end do. "[IP]" is taken without a value, unlike "[SD]" and "[DHCP]" among the refused
    // lines.
    QTest::newRow("names are kept as they came, quotes and brackets too")
        << QByteArrayList{"[NO1\"a \"b\" ]c\"]", "[NEP2\"\"]", "[NI16\" \"]", "[IP]"}
        << QByteArrayList{"[IP]",  "[NEP2\"\"]", "[NI16\" \"]", "[NO1\"a \"b\" ]c\"]",
                          "[GAR]", "[FAR]"};
}

void TestUnitSettings::linesTaken()
{
    QFETCH(QByteArrayList, sent);
    QFETCH(QByteArrayList, held);

    UnitSettings settings;
    for (const QByteArray &line : sent)
        QVERIFY2(settings.apply(line), line.constData());
    QCOMPARE(settings.lines(), held);
    for (const QByteArray &line : held) {
        // The markers are left out here because lines() gives them even when nothing was sent.
        if (line != "[GAR]" && line != "[FAR]")
            QVERIFY2(settings.holds(line), line.constData());
    }
}

void TestUnitSettings::linesRefused_data()
{
    QTest::addColumn<QByteArray>("line");

    // Among these are numbers just out of range (zone 0 and 17, band 11, preset 11, group 11,
    // source 17), missing values, a plus sign, a fraction, lower case, blanks outside the brackets
    // and unclosed names.
    for (const char *line :
         {"[XYZ1]",     "[]",           "[CO1I1]",   "[QXSB]",         "VO1R-12",    "[VO1R-12",
          "[VO1R-12] ", " [VO1R-12]",   "[vo1r-12]", "[VO0R-12]",      "[VO17R-12]", "[VO1R]",
          "[VO1R-]",    "[VO1R+3]",     "[VO1R1.5]", "[EP1B11L0]",     "[EP11B1L0]", "[G11AO1]",
          "[F1AO1I17]", "[NO1Kitchen]", "[NO1\"]",   "[NO1\"Kitchen]", "[TO1B2]",    "[BO1C3]",
          "[SD]",       "[DHCP]",       "[GAR1]"})
        QTest::newRow(line) << QByteArray(line);
}

void TestUnitSettings::linesRefused()
{
    QFETCH(QByteArray, line);

    UnitSettings settings;
    // A value held beforehand shows that a refused line changes nothing: were "[VO1R1.5]" taken in
    // part, the -12 would be lost.
    QVERIFY(settings.apply("[VO1R-12]"));
    QVERIFY(!settings.apply(line));
    QCOMPARE(settings.lines(), (QByteArrayList{"[VO1R-12]", "[GAR]", "[FAR]"}));
}

// The unit's own order and the writer's golden text, each written out by hand, agree; and a
// text with lines the writer leaves out is taken line by line, whatever ends its lines.
void TestUnitSettings::dumpsTheWrittenText()
{
    QByteArrayList written;
    forEachLine(goldenText("full-written.kez"), [&](QByteArrayView line) {
        if (!line.isEmpty())
            written.append(line.toByteArray());
    });
    UnitSettings settings;
    settings.applyText(goldenText("full-written.kez"));
    QCOMPARE(settings.lines(), written);

    UnitSettings fromFile;
    fromFile.applyText(goldenText("full.kez"));
    const QByteArrayList held = fromFile.lines();
    // The count includes the two markers.
    QCOMPARE(held.size(), 47); // of its 50 lines, two "[CO" and the malformed "[RPO1]" set nothing
    for (const char *line : {"[FPL1]", "[EP1B1L-3]", "[EO1B2L-4]", "[EO1B10L6]", "[BO1L3]",
                             "[NO4\"A name longer than sixteen\"]", "[G10AO4]", "[NF1\"Dinner\"]",
                             "[NF10\"Late night\"]", "[NG10\"Everywhere\"]"})
        QVERIFY2(fromFile.holds(line), line);
    for (const char *line : {"[CO1I1]", "[RPO1]", "[QXSB]"})
        QVERIFY2(!held.contains(line), line);
}

void TestUnitSettings::answersOverTelnet()
{
    // The starting text mixes both line endings and has a line that sets nothing, which must not
    // stop the volume after it from loading.
    SimulatedUnit unit(QByteArray("[SD0]\r\n[CO1I1]\n[VO1R-12]\r\n"));
    QString error;
    // Port 0 lets the system pick a free port, which port() then reports.
    QVERIFY2(unit.listen(0, error), qPrintable(error));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, unit.port());
    QVERIFY(socket.waitForConnected(5000));
    // One write carries five lines, so the unit has to split them itself and answer in order.
    socket.write("[]\n[VO1R-20]\n[XYZ1]\n[vo1r-30]\n[QXSB]\n");
    QByteArray answers;
    // Waiting this way keeps the event loop running. The answer may arrive in pieces, so they are
    // gathered until "[QXSB]", which closes the dump and appears in no earlier answer.
    QVERIFY(QTest::qWaitFor(
        [&] {
            answers += socket.readAll();
            return answers.endsWith("[QXSB]\r\n");
        },
        5000));
    QCOMPARE(answers, QByteArray("()\r\n(VO1R-20)\r\nERROR\r\nERROR\r\n"
                                 "[SD0]\r\n[VO1R-20]\r\n[GAR]\r\n[FAR]\r\n[QXSB]\r\n"));
    // The accepted line replaced the initial -12, and the lower-case "[vo1r-30]" answered with
    // ERROR left it alone.
    QCOMPARE(unit.configuration().zone(1).volume, -20);
}

QTEST_GUILESS_MAIN(TestUnitSettings)
#include "tst_unitsettings.moc"
