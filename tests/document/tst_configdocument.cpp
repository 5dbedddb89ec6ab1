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
    document.read(joinKezLines(templateLines(UnitModel::Kez8)), nullptr);
    document.setLoaded();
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
    document.read(joinKezLines(templateLines(UnitModel::Kez16)), nullptr);
    document.setLoaded();
    document.markSaved(QStringLiteral("unit"));
    document.model().zoneNames[2] = "Patio"; // an edit not yet saved
    const ConfigDocument::State kept = document.state();

    document.reset();
    document.restore(kept);
    QVERIFY(document.isLoaded());
    QCOMPARE(document.name(), "unit");
    QCOMPARE(document.model().zoneNames[2], QByteArray("Patio"));
    QVERIFY(document.isModified()); // still unsaved, as before the import
}

QTEST_GUILESS_MAIN(TestConfigDocument)
#include "tst_configdocument.moc"
