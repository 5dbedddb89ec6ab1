// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/commandreader.h"
#include "config/configdiff.h"
#include "config/configjson.h"
#include "config/configwriter.h"
#include "config/templates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kez;

namespace {

/// The KEZ-8 template with `extra` lines after it, as a text with CR LF line ends.
QByteArray kez8With(const QByteArrayList &extra)
{
    // The extra lines come last, so where one sets what the template has set already, its value
    // stands: with "[VO1R-19]" zone 1 reads as -19, not as the template's -12.
    return joinKezLines(templateLines(UnitModel::Kez8) + extra);
}

// Reads both texts, compares the models and gives the differences as sentences, in the order
// compareConfigurations found them. The callers compare whole lists, so that order counts as much
// as the wording; an empty list means that the texts configure the same.
QStringList differences(const QByteArray &before, const QByteArray &after)
{
    QStringList lines;
    for (const SettingDifference &difference :
         compareConfigurations(readConfiguration(before), readConfiguration(after)))
        lines << difference.text();
    return lines;
}

/// What `shown`, a configuration as configurationJson gives it, holds at the place a
/// difference names, in the same form: a field by its key, a band by its number, a zone's
/// sources in a favorite, whether a zone is one of a group's; null for the name of an item
/// past its section's count and for an address while DHCP is on.
QJsonValue shownAt(const QJsonObject &shown, const QJsonObject &difference)
{
    const QString field = difference.value("field").toString();
    // A null section marks a setting of the unit itself, which lies at the top of the object. The
    // key has to be there with null: a key left out gives an undefined value, for which isNull()
    // is false.
    if (difference.value("section").isNull())
        return shown.value(field);
    const QJsonValue section = shown.value(difference.value("section").toString());
    if (section.isObject()) { // the network
        const QJsonObject network = section.toObject();
        // The exception for "dhcp" is needed because that field would otherwise read as null
        // exactly when it is true. QJsonValue() is null, which is what a difference holds for an
        // address on the side where DHCP is on.
        return field != "dhcp" && network.value("dhcp").toBool() ? QJsonValue()
                                                                 : network.value(field);
    }
    const QJsonArray items = section.toArray();
    // Answered before the number is read: for a count the number is null, toInt() turns that into
    // 0, and the index further down would be -1.
    if (field == "count")
        return items.size();
    const int number = difference.value("number").toInt();
    // Numbers start at 1, so with 8 zones number 8 is the last item and 9 lies past the end.
    // Returning here also keeps the index below within the array.
    if (number > items.size()) // no such item: no name, no audio settings
        return field == "audio" ? QJsonValue(false) : QJsonValue();
    const QJsonObject item = items[number - 1].toObject();
    if (field == "audio") // a zone without audio settings shows its audio as null
        return !item.value("volume").isNull();
    // Bands count from 1 and the array from 0: band 3 is at index 2. The "band" key is present
    // just for a band's difference, so its presence decides the branch, while "field" names the
    // whole array, "bands".
    if (difference.contains("band"))
        return item.value(field).toArray()[difference.value("band").toInt() - 1];
    // Without a "zone" key the field is a plain value of the item, such as its name or DSP mode.
    // What follows handles the two cases about one zone within a favorite or a group.
    if (!difference.contains("zone"))
        return item.value(field);
    const int zone = difference.value("zone").toInt();
    // The two forms are turned round: show gives zones for each source, a difference gives sources
    // for one zone. If sources 3 and 5 both list zone 4, the answer for zone 4 is [3,5]. The
    // sources keep the order show has them in, which matters because arrays compare element by
    // element.
    if (field == "routes") { // show lists the zones of each source
        QJsonArray sources;
        for (const QJsonValue &route : item.value(field).toArray()) {
            if (route.toObject().value("zones").toArray().contains(zone))
                sources.append(route.toObject().value("source"));
        }
        // A zone that no source reaches gives an empty array here, not null.
        return sources;
    }
    // For a group the difference asks whether this one zone is a member, so the list of zones is
    // reduced to true or false.
    return item.value(field).toArray().contains(zone);
}

} // namespace

// Tests the comparison of two configurations as sentences, as JSON and as the changes a unit would
// make. Qt Test finds the tests through the private slots and runs a slot once for each row of the
// table that the slot of the same name ending in _data fills. Most texts are built by kez8With, so
// a row has to give just the lines that depart from the template.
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
    void jsonInTheWordsOfShow_data();
    void jsonInTheWordsOfShow();
    void sendingKeepsAudioNotSet();
};

// Both sides start from the same template, so the expected list must name whatever the extra lines
// change and nothing else. Where one side has no extra lines, its value in the sentence is the
// template's own, such as -12 for a volume.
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
    // A route has no line that takes it away; it is gone because the second text lacks it.
    // "[F2AO4I3]" reads as favorite 2, zone 4, source 3.
    QTest::newRow("route")
        << QByteArrayList{"[F2AO4I3]"} << QByteArrayList{}
        << QStringList{"favorite 2, zone 4: source 3 -> no connection"};
    QTest::newRow("group member")
        << QByteArrayList{} << QByteArrayList{"[G5AO6]"} << QStringList{"group 5: zone 6 added"};
    QTest::newRow("group member removed")
        << QByteArrayList{"[G5AO6]"} << QByteArrayList{} << QStringList{"group 5: zone 6 removed"};
    QTest::newRow("preset band") << QByteArrayList{} << QByteArrayList{"[EP2B7L3]"}
                                 << QStringList{"preset 2 band 7: 0 -> 3"};
    // DHCP is off on both sides, because an address counts just then. The netmask and gateway are
    // the template's on both sides and give no difference.
    QTest::newRow("IP address")
        << QByteArrayList{"[DHCP0]", "[IP10.0.0.5]"} << QByteArrayList{"[DHCP0]", "[IP10.0.0.6]"}
        << QStringList{"IP address: 10.0.0.5 -> 10.0.0.6"};
    QTest::newRow("source name") << QByteArrayList{} << QByteArrayList{"[NI2\"Tuner\"]"}
                                 << QStringList{"source 2 name: \"Source Name 2\" -> \"Tuner\""};
    QTest::newRow("favorite and group names")
        << QByteArrayList{} << QByteArrayList{"[NF1\"Dinner\"]", "[NG2\"Upstairs\"]"}
        << QStringList{"favorite 1 name: \"Favorite Name 1\" -> \"Dinner\"",
                       "group 2 name: \"Group Name 2\" -> \"Upstairs\""};
    // Naming zone 9 raises the count from 8 to 9, so one line gives two differences, the count
    // first. No line sets audio for the zone, so its audio is not mentioned.
    QTest::newRow("more zones")
        << QByteArrayList{} << QByteArrayList{"[NO9\"Garage\"]"}
        << QStringList{"number of zones: 8 -> 9", "zone 9 name: (none) -> \"Garage\""};
    // "[EO9M0]" sets a mode of 0, yet it makes the zone's audio settings present. They are
    // reported as one difference, not setting by setting, since the other side has nothing to
    // compare them with.
    QTest::newRow("a zone more, with audio settings")
        << QByteArrayList{} << QByteArrayList{"[NO9\"Garage\"]", "[EO9M0]"}
        << QStringList{"number of zones: 8 -> 9", "zone 9 name: (none) -> \"Garage\"",
                       "zone 9 audio settings: none -> present"};
    // An amount to the left is a negative balance: L7 gives -7. One TO line holds two settings, so
    // it gives two differences.
    QTest::newRow("balance, tone, system EQ")
        << QByteArrayList{} << QByteArrayList{"[BO2L7]", "[TO2B6T-4]", "[EO2P3]"}
        << QStringList{"zone 2 balance: 0 -> -7", "zone 2 bass: 0 -> 6", "zone 2 treble: 0 -> -4",
                       "zone 2 system EQ: 0 -> 3"};
    // The sources of one zone in one favorite form a single setting, so two added lines give one
    // difference.
    QTest::newRow("a route from two sources")
        << QByteArrayList{} << QByteArrayList{"[F1AO2I3]", "[F1AO2I5]"}
        << QStringList{"favorite 1, zone 2: no connection -> sources 3, 5"};
    QTest::newRow("DHCP off: the addresses count")
        << QByteArrayList{} << QByteArrayList{"[DHCP0]", "[IP10.0.0.5]"}
        << QStringList{"DHCP: on -> off", "IP address: (DHCP) -> 10.0.0.5",
                       "netmask: (DHCP) -> 0.0.0.0", "gateway: (DHCP) -> 0.0.0.0"};
    QTest::newRow("display and lockouts")
        << QByteArrayList{} << QByteArrayList{"[SD3]", "[FPL1]", "[IRL1]"}
        << QStringList{"display brightness: 0 -> 3", "front panel lock: off -> on",
                       "IR lock: off -> on"};
}

void TestConfigDiff::differencesFollowTheWrittenText_data()
{
    // Lines that each change one setting of the KEZ-8 template, given out of the writer's
    // order.
    QTest::addColumn<QByteArrayList>("edits");
    // An edit must give exactly one difference by itself, or the test fails. Renaming one of the 8
    // zones qualifies; naming zone 9 would not, since it changes the count as well.
    QTest::newRow("group name, favorite route") << QByteArrayList{"[NG1\"Upstairs\"]", "[F1AO1I1]"};
    QTest::newRow("group name, favorite name") << QByteArrayList{"[NG1\"Up\"]", "[NF1\"Dinner\"]"};
    // The writer lists members zone by zone, so "[G2AO1]" of zone 1 comes before "[G1AO2]" of zone
    // 2, although its group number is higher.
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
    // The text written with the edits together is the yardstick: the place of a line in it tells
    // where that line's difference belongs.
    const QByteArrayList written = writeConfiguration(readConfiguration(kez8With(edits)));
    QList<std::pair<qsizetype, QString>>
        expected; // each edit's line in the text, and its difference
    for (const QByteArray &edit : edits) {
        const QStringList one = differences(before, kez8With({edit}));
        // front() below needs a list with an entry, and a second difference would have no place of
        // its own in the expected order. QCOMPARE leaves the test when it fails.
        QCOMPARE(one.size(), 1);
        // Looks for the whole line, so an edit must be spelled exactly as the writer spells it;
        // otherwise the result is -1 and the check below fails with the edit as its message.
        const qsizetype at = written.indexOf(edit);
        QVERIFY2(at >= 0, edit.constData());
        expected.append({at, one.front()});
    }
    // Pairs compare by their first part first. Different edits stand on different lines, so the
    // position decides and the wording of a difference does not.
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

    // In reverse the template begins with its last line, "[VO8R-12]", so a zone's volume is read
    // before the zone's name. The result must not depend on which comes first.
    QByteArrayList reordered = templateLines(UnitModel::Kez8);
    std::reverse(reordered.begin(), reordered.end());
    QTest::newRow("line order") << joinKezLines(reordered);
    // toLower() lowers the names along with the commands. The replacements give the names their
    // capitals back, so that the command letters are the only thing that differs from the
    // template.
    QTest::newRow("letter case") << kez8With({}).toLower().replace("zone name", "Zone Name")
                                                .replace("source name", "Source Name")
                                                .replace("preset name", "Preset Name")
                                                .replace("favorite name", "Favorite Name")
                                                .replace("group name", "Group Name");
    QTest::newRow("line ends") << kez8With({}).replace("\r\n", "\n");
    // Lines the reader does not understand must leave the model as it was, whether in brackets or
    // not. "[GAR]" is among them, though the writer puts it into its own texts.
    QTest::newRow("unhandled lines") << kez8With({"[QXSB]", "[GAR]", "hello", "[ZZ9]"});
    QTest::newRow("name longer than written") << kez8With({"[NO1\"Zone Name 1\"]"});
}

void TestConfigDiff::noDifference()
{
    QFETCH(QByteArray, other);
    QCOMPARE(differences(kez8With({}), other), QStringList());
}

// QJsonObject keeps its keys sorted, so the expected bytes list them alphabetically, "after" ahead
// of "before". Adjacent raw strings are joined without a space between them, as the compact form
// needs.
void TestConfigDiff::asJson_data()
{
    QTest::addColumn<QByteArrayList>("before"); // lines after the template
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<QByteArray>("json"); // compact

    QTest::newRow("a name, without its quotes")
        << QByteArrayList{"[NO2\"Den\"]"} << QByteArrayList{}
        << QByteArray(R"([{"after":"Zone Name 2","before":"Den","field":"name","number":2,)"
                      R"("section":"zones"}])");
    QTest::newRow("a band, as numbers, the band apart")
        << QByteArrayList{} << QByteArrayList{"[EO2B3L-4]"}
        << QByteArray(R"([{"after":-4,"band":3,"before":0,"field":"bands","number":2,)"
                      R"("section":"zones"}])");
    QTest::newRow("a DSP mode, in words")
        << QByteArrayList{} << QByteArrayList{"[EO6M2]"}
        << QByteArray(R"([{"after":"Preset Mode","before":"EQ/Tone Disabled","field":"dsp_mode",)"
                      R"("number":6,"section":"zones"}])");
    // The value is the whole list of sources on either side: [3] before, [1,5] after. "number" is
    // the favorite, and the zone has a key of its own.
    QTest::newRow("a route: the sources of one zone")
        << QByteArrayList{"[F2AO4I3]"} << QByteArrayList{"[F2AO4I1]", "[F2AO4I5]"}
        << QByteArray(R"([{"after":[1,5],"before":[3],"field":"routes","number":2,)"
                      R"("section":"favorites","zone":4}])");
    QTest::newRow("a group's member")
        << QByteArrayList{} << QByteArrayList{"[G5AO6]"}
        << QByteArray(R"([{"after":true,"before":false,"field":"zones","number":5,)"
                      R"("section":"groups","zone":6}])");
    QTest::newRow("the unit's own, at the top")
        << QByteArrayList{} << QByteArrayList{"[FPL1]"}
        << QByteArray(R"([{"after":true,"before":false,"field":"front_panel_locked",)"
                      R"("number":null,"section":null}])");
    QTest::newRow("the network; no address while DHCP is on")
        << QByteArrayList{} << QByteArrayList{"[DHCP0]", "[IP10.0.0.5]"}
        << QByteArray(R"([{"after":false,"before":true,"field":"dhcp","number":null,)"
                      R"("section":"network"},{"after":"10.0.0.5","before":null,)"
                      R"("field":"address","number":null,"section":"network"},)"
                      R"({"after":"0.0.0.0","before":null,"field":"netmask","number":null,)"
                      R"("section":"network"},{"after":"0.0.0.0","before":null,)"
                      R"("field":"gateway","number":null,"section":"network"}])");
    // The count belongs to the section and not to an item, so its number is null. For the new zone
    // the name starts from null, but the audio from false, because it tells whether there are
    // settings.
    QTest::newRow("a zone that was none")
        << QByteArrayList{} << QByteArrayList{"[NO9\"Garage\"]", "[EO9M0]"}
        << QByteArray(R"([{"after":9,"before":8,"field":"count","number":null,)"
                      R"("section":"zones"},{"after":"Garage","before":null,"field":"name",)"
                      R"("number":9,"section":"zones"},{"after":true,"before":false,)"
                      R"("field":"audio","number":9,"section":"zones"}])");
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

// No expected values are given: the test takes them from configurationJson, so a row needs just
// lines that change something.
void TestConfigDiff::jsonInTheWordsOfShow_data()
{
    QTest::addColumn<QByteArrayList>("edits"); // lines after the template

    QTest::newRow("the unit's own") << QByteArrayList{"[SD3]", "[FPL1]", "[IRL1]"};
    QTest::newRow("the network") << QByteArrayList{"[DHCP0]", "[IP10.0.0.5]", "[GW10.0.0.1]"};
    QTest::newRow("presets") << QByteArrayList{"[NEP2\"Flat\"]", "[EP2B7L3]"};
    QTest::newRow("sources") << QByteArrayList{"[NI2\"Tuner\"]", "[NI10\"Radio\"]"};
    QTest::newRow("a zone's audio") << QByteArrayList{"[VO3R-20]",  "[EO3B10L-5]", "[BO3L7]",
                                                      "[TO3B6T-4]", "[EO3P3]",     "[EO3M1]"};
    // On the side before, zone 10 lies past the template's 8 zones, which takes shownAt through
    // its branch for an item that is not there.
    QTest::newRow("zones more") << QByteArrayList{"[NO3\"Den\"]", "[NO10\"Garage\"]", "[EO10M1]"};
    QTest::newRow("members") << QByteArrayList{"[G5AO6]", "[G1AO2]"};
    QTest::newRow("routes") << QByteArrayList{"[F2AO4I3]", "[F2AO4I5]", "[F3AO1I2]"};
    QTest::newRow("favorite and group names") << QByteArrayList{"[NF1\"Dinner\"]", "[NG2\"Up\"]"};
}

// A difference names its setting as show --json does, and holds the values found there
// in each configuration: a script reads both alike.
void TestConfigDiff::jsonInTheWordsOfShow()
{
    QFETCH(QByteArrayList, edits);
    // As show gives them when they are read: from their written texts.
    const ConfigModel before =
        readConfiguration(writeConfigurationText(readConfiguration(kez8With({}))));
    const ConfigModel after =
        readConfiguration(writeConfigurationText(readConfiguration(kez8With(edits))));
    const QJsonArray differences = differencesJson(compareConfigurations(before, after));
    // With an empty list the loop would check nothing and the test would pass.
    QVERIFY(!differences.isEmpty());
    for (const QJsonValue &value : differences) {
        const QJsonObject difference = value.toObject();
        const QByteArray where = QJsonDocument(difference).toJson(QJsonDocument::Compact);
        // Checked apart, because two equal values could both match what show gives and pass the
        // checks that follow.
        QVERIFY2(difference.value("before") != difference.value("after"), where.constData());
        QVERIFY2(shownAt(configurationJson(before), difference) == difference.value("before"),
                 where.constData());
        QVERIFY2(shownAt(configurationJson(after), difference) == difference.value("after"),
                 where.constData());
    }
}

// Sent to a unit, a configuration without a zone's audio settings leaves the unit's own:
// what the unit would change is the rest.
void TestConfigDiff::sendingKeepsAudioNotSet()
{
    QByteArrayList lines = templateLines(UnitModel::Kez8);
    // Removes what gives zone 3 its audio settings and leaves its name. removeAll returns how many
    // it took out; requiring 1 makes the test fail here if the template spells a line otherwise,
    // not later with a puzzling count.
    for (const QByteArray &zone3 : QByteArrayList{"[CO3I1]", "[EO3M0]", "[BO3L0]", "[VO3R-12]"})
        QVERIFY(lines.removeAll(zone3) == 1);
    const ConfigModel held = readConfiguration(kez8With({}));
    const ConfigModel wanted = readConfiguration(joinKezLines(lines + QByteArrayList{"[VO1R-20]"}));
    // The plain comparison finds zone 1's volume and zone 3's audio settings, present on one side
    // and absent on the other. The check shows that the second is really there for
    // changesBySending to leave out.
    QCOMPARE(compareConfigurations(held, wanted).size(), 2);
    const QList<SettingDifference> changes = changesBySending(held, wanted);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.front().text(), "zone 1 volume: -12 -> -20");
    // Takes the configuration sent first and the one held second, the reverse of the calls above.
    // It must leave out zone 3's audio as well and so reach the same count.
    QCOMPARE(compareSentWithHeld(wanted, held).differences.size(), changes.size());
}

// Runs the tests with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestConfigDiff)
#include "tst_configdiff.moc"
