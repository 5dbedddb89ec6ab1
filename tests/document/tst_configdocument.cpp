// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/configurations.h"
#include "config/configwriter.h"
#include "document/configdocument.h"

#include <QSignalSpy>
#include <QTest>

using namespace kez;
using namespace kez::test;

Q_DECLARE_METATYPE(QList<kez::SettingEdit>)

namespace {

using Hold = SettingEdit::Hold;

SettingEdit volume(int value, Hold hold)
{
    return {SettingEdit::Setting::ZoneVolume, 1, 0, value, hold};
}

SettingEdit bass(int value, Hold hold)
{
    return {SettingEdit::Setting::ZoneBass, 1, 0, value, hold};
}

SettingEdit byPhone(SettingEdit edit)
{
    edit.by = QStringLiteral("phone");
    return edit;
}

SettingEdit zoneName(const QByteArray &name, Hold hold)
{
    return {SettingEdit::Setting::ZoneName, 1, 0, name, hold};
}

} // namespace

class TestConfigDocument : public QObject
{
    Q_OBJECT

private slots:
    void modifiedFollowsTheSavedText();
    void restorePutsBackWhatWasOpen();
    void changedSaysWhatChanged();
    void editsMakeSteps_data();
    void editsMakeSteps();
    void stepNamesSayWhatChanged_data();
    void stepNamesSayWhatChanged();
    void typedTextIsHeldBackFromTheUnit();
    void shownItemsAreHeldAsTheirPagesShowThem();
    void anothersEditShowsWhatItChanged();
};

// Modified means: loaded, and the writer's text differs from the one last loaded or saved;
// the signal tells each change of that, once.
void TestConfigDocument::modifiedFollowsTheSavedText()
{
    ConfigDocument document;
    QSignalSpy modified(&document, &ConfigDocument::modifiedChanged);
    document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, -30}); // not loaded: no document to be modified
    document.checkModified();
    QVERIFY(!document.isModified());

    document.reset();
    document.loadText(joinKezLines(templateLines(UnitModel::Kez8)));
    QVERIFY(document.isLoaded());
    QVERIFY(!document.isModified());

    document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, -30});
    document.checkModified();
    QVERIFY(document.isModified());
    document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, -12}); // the template's own value again
    document.checkModified();
    QVERIFY(!document.isModified());
    document.edit({SettingEdit::Setting::ZoneVolume, 2, 0, -40});
    document.markSaved(QStringLiteral("site.kez"));
    QVERIFY(!document.isModified());
    QCOMPARE(document.name(), "site.kez");
    // Modified, back to the text loaded, modified again, saved: each told once.
    QCOMPARE(modified.size(), 4);
    for (int change = 0; change < 4; ++change)
        QCOMPARE(modified.at(change).at(0).toBool(), change % 2 == 0);

    document.reset();
    QVERIFY(!document.isLoaded());
    QVERIFY(document.name().isEmpty());
    QCOMPARE(document.model().zone(2).volume, programStartModel().zone(2).volume);
}

void TestConfigDocument::restorePutsBackWhatWasOpen()
{
    ConfigDocument document;
    document.loadText(joinKezLines(templateLines(UnitModel::Kez16)));
    document.markSaved(QStringLiteral("unit"));
    document.edit({SettingEdit::Setting::ZoneName, 3, 0, QByteArray("Patio")}); // not yet saved
    const ConfigDocument::State kept = document.state();

    document.reset();
    document.restore(kept, true);
    QVERIFY(document.isLoaded());
    QCOMPARE(document.name(), "unit");
    QCOMPARE(document.model().zoneNames[2], QByteArray("Patio"));
    QVERIFY(document.isModified()); // still unsaved, as before the import
}

// Every change of the model that the history sees is told with what it changed: an edit as
// it is made, a zone held as its page shows it, and their undo and redo; showing another
// zone alone changes nothing.
void TestConfigDocument::changedSaysWhatChanged()
{
    ConfigDocument document;
    document.loadText(joinKezLines(templateLines(UnitModel::Kez8)));
    QList<QStringList> told;
    connect(&document, &ConfigDocument::changed, this,
            [&told](const QList<SettingDifference> &differences) {
                QStringList lines;
                for (const SettingDifference &difference : differences)
                    lines << difference.text();
                told << lines;
            });

    document.edit({SettingEdit::Setting::ZoneVolume, 3, 0, -20});
    document.showItem(ConfigDocument::ShownItem::Zone, 4); // another zone shown is no change
    QCOMPARE(document.model().currentZone, 4);
    document.undoStack()->undo();
    document.undoStack()->redo();

    const QStringList edit{"zone 3 volume: -12 -> -20"};
    const QStringList undone{"zone 3 volume: -20 -> -12"};
    QCOMPARE(told, (QList<QStringList>{edit, undone, edit}));
}

void TestConfigDocument::editsMakeSteps_data()
{
    QTest::addColumn<QList<SettingEdit>>("edits");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("firstStep");

    QTest::newRow("a drag is one step")
        << QList{volume(-13, Hold::Held), volume(-20, Hold::Held), volume(-25, Hold::Held),
                 volume(-25, Hold::Released)}
        << 1 << "Zone 1 volume";
    QTest::newRow("each key is a step")
        << QList{volume(-13, Hold::Released), volume(-14, Hold::Released)} << 2
        << "Zone 1 volume";
    QTest::newRow("a drag back to where it began is no step")
        << QList{volume(-13, Hold::Held), volume(-12, Hold::Held), volume(-12, Hold::Released)}
        << 0 << "";
    QTest::newRow("another setting ends a hold")
        << QList{volume(-13, Hold::Held), bass(-2, Hold::Held), volume(-14, Hold::Held)} << 3
        << "Zone 1 volume";
    QTest::newRow("a drag after a let-go is a step of its own")
        << QList{volume(-13, Hold::Held), volume(-13, Hold::Released), volume(-14, Hold::Held),
                 volume(-15, Hold::Released)}
        << 2 << "Zone 1 volume";
    QTest::newRow("a name typed is one step")
        << QList{zoneName("K", Hold::Typing), zoneName("Ki", Hold::Typing),
                 zoneName("Kit", Hold::Released)}
        << 1 << "Zone 1 name";
    QTest::newRow("another's edit is named after them")
        << QList{byPhone(volume(-13, Hold::Released))} << 1 << "Zone 1 volume (phone)";
    QTest::newRow("a drag by another does not join the user's")
        << QList{volume(-13, Hold::Held), byPhone(volume(-14, Hold::Held)),
                 volume(-15, Hold::Released)}
        << 3 << "Zone 1 volume";
}

// The history holds one step for each edit a user sees as one, however many moves it took;
// undoing them all gives back the configuration as loaded.
void TestConfigDocument::editsMakeSteps()
{
    QFETCH(QList<SettingEdit>, edits);
    QFETCH(int, steps);
    QFETCH(QString, firstStep);

    ConfigDocument document;
    document.loadText(joinKezLines(templateLines(UnitModel::Kez8)));
    const QByteArray loaded = writeConfigurationText(document.model());
    for (const SettingEdit &edit : edits)
        document.edit(edit);

    QCOMPARE(document.undoStack()->count(), steps);
    QCOMPARE(document.undoStack()->text(0), firstStep);
    QCOMPARE(document.isModified(), steps > 0);
    while (document.undoStack()->canUndo())
        document.undoStack()->undo();
    QCOMPARE(writeConfigurationText(document.model()), loaded);
}

void TestConfigDocument::stepNamesSayWhatChanged_data()
{
    QTest::addColumn<QByteArrayList>("lines"); // after the KEZ-8 template
    QTest::addColumn<QString>("step");

    QTest::newRow("one setting") << QByteArrayList{"[VO3R-20]"} << "Zone 3 volume";
    QTest::newRow("one band of a preset") << QByteArrayList{"[EP2B7L3]"} << "Preset 2 band 7";
    QTest::newRow("the unit's own setting") << QByteArrayList{"[FPL1]"} << "Front panel lock";
    QTest::newRow("a group's member") << QByteArrayList{"[G5AO6]"} << "Group 5";
    QTest::newRow("settings of one zone")
        << QByteArrayList{"[VO1R-20]", "[EO1B3L4]"} << "Zone 1 settings";
    QTest::newRow("a route") << QByteArrayList{"[F2AO4I3]"} << "Favorite 2 routing";
    QTest::newRow("routes to several zones")
        << QByteArrayList{"[F2AO4I3]", "[F2AO5I1]"} << "Favorite 2 routing";
    QTest::newRow("DHCP off, and the addresses it brings")
        << QByteArrayList{"[DHCP0]"} << "DHCP settings";
    QTest::newRow("one zone more")
        << QByteArrayList{"[NO9\"Garage\"]"} << "Number of zones settings";
}

// A step is named after the setting it changed, or the item whose settings it changed.
void TestConfigDocument::stepNamesSayWhatChanged()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, step);
    QCOMPARE(changeName(compareConfigurations(modelOf(templateLines(UnitModel::Kez8)),
                                              modelOf(templateLines(UnitModel::Kez8) + lines))),
             step);
}

// A name being typed is in the document, but not yet in what a unit may be sent; the last
// key ends it. Undo tells which edit its step was.
void TestConfigDocument::typedTextIsHeldBackFromTheUnit()
{
    ConfigDocument document;
    document.loadText(joinKezLines(templateLines(UnitModel::Kez8)));
    QSignalSpy edited(&document, &ConfigDocument::edited);

    document.edit(zoneName("Ki", Hold::Typing));
    QCOMPARE(document.model().zoneNames[0], "Ki");
    QCOMPARE(document.settledModel().zoneNames[0], "Zone Name 1");
    document.edit(zoneName("Kit", Hold::Released));
    QCOMPARE(document.settledModel().zoneNames[0], "Kit");
    QCOMPARE(edited.count(), 2);

    QList<SettingEdit> shown;
    connect(&document, &ConfigDocument::editShown, this,
            [&shown](const SettingEdit &edit) { shown << edit; });
    document.undoStack()->undo();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.front().sameSettingAs(zoneName({}, Hold::Released)));
}

// Without a window, a load holds zone 1 and preset 1 limited to their controls' ranges and
// counts that as saved; another zone or preset is limited when shown, as a step of its own.
void TestConfigDocument::shownItemsAreHeldAsTheirPagesShowThem()
{
    ConfigDocument document;
    document.loadText(joinKezLines(templateLines(UnitModel::Kez8)
                                   << "[VO1R10]" << "[EO1P11]" << "[EP1B2L-20]" << "[VO2R10]"
                                   << "[EP2B2L-20]"));
    QCOMPARE(document.model().zone(1).volume, 0);
    QCOMPARE(document.model().zone(1).systemEq, 0);
    QCOMPARE(document.model().preset(1).bands[1], -10);
    QCOMPARE(document.model().zone(2).volume, 10); // as read until shown
    QVERIFY(!document.isModified());
    QCOMPARE(document.undoStack()->count(), 0);

    document.showItem(ConfigDocument::ShownItem::Zone, 2);
    QCOMPARE(document.model().zone(2).volume, 0);
    document.showItem(ConfigDocument::ShownItem::Preset, 2);
    QCOMPARE(document.model().preset(2).bands[1], -10);
    document.showItem(ConfigDocument::ShownItem::Zone, 2); // already held so: no step
    QCOMPARE(document.undoStack()->count(), 2);
    QCOMPARE(document.undoStack()->text(0), "Zone 2 volume");
    QVERIFY(document.isModified());

    document.undoStack()->undo();
    document.undoStack()->undo();
    QCOMPARE(document.model().zone(2).volume, 10);
    QCOMPARE(document.model().preset(2).bands[1], -20);
    QVERIFY(!document.isModified());
}

// An edit made elsewhere than on the pages (a phone's) shows the zone or preset it changed,
// and its undo leaves that shown with the value it had.
void TestConfigDocument::anothersEditShowsWhatItChanged()
{
    ConfigDocument document;
    document.loadText(joinKezLines(templateLines(UnitModel::Kez8)));
    document.edit(byPhone({SettingEdit::Setting::ZoneVolume, 3, 0, -30}));
    document.edit(byPhone({SettingEdit::Setting::PresetBands, 4, 0, BandLevels{1}}));
    QCOMPARE(document.model().currentZone, 3);
    QCOMPARE(document.model().currentPreset, 4);
    QCOMPARE(document.model().zone(3).volume, -30);
    QCOMPARE(document.undoStack()->count(), 2);

    document.undoStack()->undo();
    document.undoStack()->undo();
    QCOMPARE(document.model().zone(3).volume, -12);
    QCOMPARE(document.model().currentZone, 3);
    QVERIFY(!document.isModified());
}

QTEST_GUILESS_MAIN(TestConfigDocument)
#include "tst_configdocument.moc"
