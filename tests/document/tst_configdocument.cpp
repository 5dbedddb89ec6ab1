#include "common/configurations.h"
#include "document/configdocument.h"

#include <QSignalSpy>
#include <QTest>

using namespace kez;
using namespace kez::test;

class TestConfigDocument : public QObject
{
    Q_OBJECT

private slots:
    void modifiedFollowsTheSavedText();
    void restorePutsBackWhatWasOpen();
    void changedSaysWhatChanged();
};

// Modified means: loaded, and the writer's text differs from the one last loaded or saved;
// the signal tells each change of that, once.
void TestConfigDocument::modifiedFollowsTheSavedText()
{
    ConfigDocument document;
    QSignalSpy modified(&document, &ConfigDocument::modifiedChanged);
    document.model().zone(1).volume = -30; // not loaded: no document to be modified
    document.checkModified();
    QVERIFY(!document.isModified());

    document.reset();
    document.loadText(joinKezLines(templateLines(UnitModel::Kez8)));
    QVERIFY(document.isLoaded());
    QVERIFY(!document.isModified());

    document.model().zone(1).volume = -30;
    document.checkModified();
    document.checkModified();
    QVERIFY(document.isModified());
    document.model().zone(1).volume = -12; // the template's own value again
    document.checkModified();
    QVERIFY(!document.isModified());
    document.model().zone(2).volume = -40;
    document.markSaved(QStringLiteral("site.kez"));
    QVERIFY(!document.isModified());
    QCOMPARE(document.name(), "site.kez");
    QCOMPARE(modified.size(), 2); // modified, then back to the text loaded
    QCOMPARE(modified.at(0).at(0).toBool(), true);
    QCOMPARE(modified.at(1).at(0).toBool(), false);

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
    document.model().zoneNames[2] = "Patio"; // an edit not yet saved
    const ConfigDocument::State kept = document.state();

    document.reset();
    document.restore(kept, true);
    QVERIFY(document.isLoaded());
    QCOMPARE(document.name(), "unit");
    QCOMPARE(document.model().zoneNames[2], QByteArray("Patio"));
    QVERIFY(document.isModified()); // still unsaved, as before the import
}

// Every change of the model that the history sees is told with what it changed: an edit as
// it is recorded, and its undo and redo.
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

    document.model().zone(3).volume = -20;
    document.model().zoneNames[0] = "Kitchen";
    document.recordEdit();
    document.recordEdit(); // nothing new
    document.model().currentZone = 4; // another zone shown is no change
    document.recordEdit();
    document.undoStack()->undo();
    document.undoStack()->redo();

    const QStringList edit{"zone 1 name: \"Zone Name 1\" -> \"Kitchen\"",
                           "zone 3 volume: -12 -> -20"};
    const QStringList undone{"zone 1 name: \"Kitchen\" -> \"Zone Name 1\"",
                             "zone 3 volume: -20 -> -12"};
    QCOMPARE(told, (QList<QStringList>{edit, undone, edit}));
}

QTEST_GUILESS_MAIN(TestConfigDocument)
#include "tst_configdocument.moc"
