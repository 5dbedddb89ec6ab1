// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/commandreader.h"
#include "config/configdiff.h"
#include "config/configjson.h"
#include "config/configwriter.h"
#include "config/templates.h"

#include <QJsonDocument>
#include <QTest>

using namespace kez;

namespace {

/// The KEZ-8 template with `extra` lines after it, as a text with CR LF line ends.
QByteArray kez8With(const QByteArrayList &extra)
{
    return joinKezLines(templateLines(UnitModel::Kez8) + extra);
}

QStringList differences(const QByteArray &before, const QByteArray &after)
{
    QStringList lines;
    for (const SettingDifference &difference :
         compareConfigurations(readConfiguration(before), readConfiguration(after)))
        lines << difference.text();
    return lines;
}

} // namespace

class TestConfigDiff : public QObject
{
    Q_OBJECT

private slots:
    void eachKindOfSetting_data();
    void eachKindOfSetting();
    void differencesFollowTheWrittenText_data();
    void differencesFollowTheWrittenText();
    void noDifference_data();
    void noDifference();
    void asJson_data();
    void asJson();
};

void TestConfigDiff::eachKindOfSetting_data()
{
    QTest::addColumn<QByteArrayList>("before"); // lines after the template
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("zone name") << QByteArrayList{"[NO3\"Den\"]"} << QByteArrayList{"[NO3\"Study\"]"}
                               << QStringList{"zone 3 name: \"Den\" -> \"Study\""};
    QTest::newRow("zone volume") << QByteArrayList{} << QByteArrayList{"[VO1R-19]"}
                                 << QStringList{"zone 1 volume: -12 -> -19"};
    QTest::newRow("zone band and DSP mode")
        << QByteArrayList{} << QByteArrayList{"[EO2B3L4]", "[EO2M1]"}
        << QStringList{"zone 2 band 3: 0 -> 4", "zone 2 DSP mode: EQ/Tone Disabled -> ZQ Mode"};
    QTest::newRow("route")
        << QByteArrayList{"[F2AO4I3]"} << QByteArrayList{}
        << QStringList{"favorite 2, zone 4: source 3 -> no connection"};
    QTest::newRow("group member")
        << QByteArrayList{} << QByteArrayList{"[G5AO6]"} << QStringList{"group 5: zone 6 added"};
    QTest::newRow("group member removed")
        << QByteArrayList{"[G5AO6]"} << QByteArrayList{} << QStringList{"group 5: zone 6 removed"};
    QTest::newRow("preset band") << QByteArrayList{} << QByteArrayList{"[EP2B7L3]"}
                                 << QStringList{"preset 2 band 7: 0 -> 3"};
    QTest::newRow("IP address")
        << QByteArrayList{"[DHCP0]", "[IP10.0.0.5]"} << QByteArrayList{"[DHCP0]", "[IP10.0.0.6]"}
        << QStringList{"IP address: 10.0.0.5 -> 10.0.0.6"};
    QTest::newRow("source name") << QByteArrayList{} << QByteArrayList{"[NI2\"Tuner\"]"}
                                 << QStringList{"source 2 name: \"Source Name 2\" -> \"Tuner\""};
    QTest::newRow("favorite and group names")
        << QByteArrayList{} << QByteArrayList{"[NF1\"Dinner\"]", "[NG2\"Upstairs\"]"}
        << QStringList{"favorite 1 name: \"Favorite Name 1\" -> \"Dinner\"",
                       "group 2 name: \"Group Name 2\" -> \"Upstairs\""};
    QTest::newRow("more zones")
        << QByteArrayList{} << QByteArrayList{"[NO9\"Garage\"]"}
        << QStringList{"number of zones: 8 -> 9", "zone 9 name: (none) -> \"Garage\""};
}

void TestConfigDiff::differencesFollowTheWrittenText_data()
{
    // Lines that each change one setting of the KEZ-8 template, given out of the writer's
    // order.
    QTest::addColumn<QByteArrayList>("edits");
    QTest::newRow("group name, favorite route") << QByteArrayList{"[NG1\"Upstairs\"]", "[F1AO1I1]"};
    QTest::newRow("group name, favorite name") << QByteArrayList{"[NG1\"Up\"]", "[NF1\"Dinner\"]"};
    QTest::newRow("members: a later group of an earlier zone")
        << QByteArrayList{"[G1AO2]", "[G2AO1]"};
    QTest::newRow("route, member") << QByteArrayList{"[F1AO1I1]", "[G1AO1]"};
    QTest::newRow("zone, source name, preset, system")
        << QByteArrayList{"[VO1R-20]", "[NI1\"Tuner\"]", "[EP1B1L3]", "[SD3]"};
    QTest::newRow("every section, last first")
        << QByteArrayList{"[NG3\"Up\"]",    "[NF3\"Dinner\"]", "[F2AO2I2]",      "[G4AO3]",
                          "[NO5\"Patio\"]", "[NI4\"Tuner\"]",  "[NEP2\"Flat\"]", "[FPL1]"};
}

// The differences come in the order their lines come in the written text.
void TestConfigDiff::differencesFollowTheWrittenText()
{
    QFETCH(QByteArrayList, edits);
    const QByteArray before = kez8With({});
    const QByteArrayList written = writeConfiguration(readConfiguration(kez8With(edits)));
    QList<std::pair<qsizetype, QString>>
        expected; // each edit's line in the text, and its difference
    for (const QByteArray &edit : edits) {
        const QStringList one = differences(before, kez8With({edit}));
        QCOMPARE(one.size(), 1);
        const qsizetype at = written.indexOf(edit);
        QVERIFY2(at >= 0, edit.constData());
        expected.append({at, one.front()});
    }
    std::sort(expected.begin(), expected.end());
    QStringList inTextOrder;
    for (const auto &[at, difference] : expected)
        inTextOrder << difference;
    QCOMPARE(differences(before, kez8With(edits)), inTextOrder);
}

void TestConfigDiff::eachKindOfSetting()
{
    QFETCH(QByteArrayList, before);
    QFETCH(QByteArrayList, after);
    QFETCH(QStringList, expected);
    QCOMPARE(differences(kez8With(before), kez8With(after)), expected);
}

void TestConfigDiff::noDifference_data()
{
    QTest::addColumn<QByteArray>("other");

    QByteArrayList reordered = templateLines(UnitModel::Kez8);
    std::reverse(reordered.begin(), reordered.end());
    QTest::newRow("line order") << joinKezLines(reordered);
    QTest::newRow("letter case") << kez8With({}).toLower().replace("zone name", "Zone Name")
                                                .replace("source name", "Source Name")
                                                .replace("preset name", "Preset Name")
                                                .replace("favorite name", "Favorite Name")
                                                .replace("group name", "Group Name");
    QTest::newRow("line ends") << kez8With({}).replace("\r\n", "\n");
    QTest::newRow("unhandled lines") << kez8With({"[QXSB]", "[GAR]", "hello", "[ZZ9]"});
    QTest::newRow("name longer than written") << kez8With({"[NO1\"Zone Name 1\"]"});
}

void TestConfigDiff::noDifference()
{
    QFETCH(QByteArray, other);
    QCOMPARE(differences(kez8With({}), other), QStringList());
}

void TestConfigDiff::asJson_data()
{
    QTest::addColumn<QByteArrayList>("before"); // lines after the template
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<QByteArray>("json"); // compact

    QTest::newRow("a name, without its quotes")
        << QByteArrayList{"[NO2\"Den\"]"} << QByteArrayList{}
        << QByteArray(R"([{"after":"Zone Name 2","before":"Den","field":"name","number":2,)"
                      R"("section":"zone"}])");
    QTest::newRow("a band, as numbers")
        << QByteArrayList{} << QByteArrayList{"[EO2B3L-4]"}
        << QByteArray(R"([{"after":-4,"before":0,"field":"band 3","number":2,"section":"zone"}])");
    QTest::newRow("a route")
        << QByteArrayList{"[F2AO4I3]"} << QByteArrayList{}
        << QByteArray(R"([{"after":"no connection","before":"source 3","field":"zone 4",)"
                      R"("number":2,"section":"favorite"}])");
    QTest::newRow("a group's member")
        << QByteArrayList{} << QByteArrayList{"[G5AO6]"}
        << QByteArray(
               R"([{"after":true,"before":false,"field":"zone 6","number":5,"section":"group"}])");
    QTest::newRow("the unit's own, on and off")
        << QByteArrayList{} << QByteArrayList{"[FPL1]"}
        << QByteArray(R"([{"after":true,"before":false,"field":"front panel lock","number":0,)"
                      R"("section":"system"}])");
    QTest::newRow("a zone that was none")
        << QByteArrayList{} << QByteArrayList{"[NO9\"Garage\"]"}
        << QByteArray(R"([{"after":9,"before":8,"field":"number of zones","number":0,)"
                      R"("section":"system"},{"after":"Garage","before":null,"field":"name",)"
                      R"("number":9,"section":"zone"}])");
}

// What scripts read of each kind of difference: typed values, the item apart from its field.
void TestConfigDiff::asJson()
{
    QFETCH(QByteArrayList, before);
    QFETCH(QByteArrayList, after);
    QFETCH(QByteArray, json);
    const QList<SettingDifference> found = compareConfigurations(
        readConfiguration(kez8With(before)), readConfiguration(kez8With(after)));
    QCOMPARE(QJsonDocument(differencesJson(found)).toJson(QJsonDocument::Compact), json);
}

QTEST_GUILESS_MAIN(TestConfigDiff)
#include "tst_configdiff.moc"
