#include "common/configurations.h"

#include "report/configurationreport.h"
#include "report/reportpdf.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace kez;
using namespace kez::test;

namespace {

/// A KEZ-16 configuration whose every name is 16 characters without a space, so that a word
/// broken anywhere shows; zone 1 and preset 2 have EQ set, and one name needs escaping.
ConfigModel longNames()
{
    ConfigModel model = templateModel(UnitModel::Kez16);
    const auto name = [](const char *kind, int number) {
        return QByteArray(kind) + QByteArray::number(number).rightJustified(16 - qstrlen(kind), '0');
    };
    for (int i = 1; i <= MaxZones; ++i) {
        model.zoneNames[size_t(i - 1)] = name("Zone", i);
        model.sourceNames[size_t(i - 1)] = name("Source", i);
    }
    for (int i = 1; i <= FavoriteCount; ++i)
        model.favoriteNames[size_t(i - 1)] = name("Favorite", i);
    for (int i = 1; i <= GroupCount; ++i)
        model.groupNames[size_t(i - 1)] = name("Group", i);
    for (int i = 1; i <= PresetCount; ++i)
        model.preset(i).name = name("Preset", i);
    model.groupNames[4] = "<b>Bar & Grill";
    model.zone(1).bands[2] = 6;
    model.preset(2).bands[7] = -4;
    model.route(1, 3, 2) = AudioRoute;
    return model;
}

ReportDetails details()
{
    return {QStringLiteral("site.kez"), QDateTime(QDate(2026, 12, 15), QTime(9, 30)),
            QStringLiteral("Harbour Hotel"), QString(), QStringLiteral("A. Tech")};
}

} // namespace

class TestConfigurationReport : public QObject
{
    Q_OBJECT

private slots:
    void pdfHoldsEveryNameWhole();
    void htmlIsWellFormedAndEscapesNames();
};

void TestConfigurationReport::pdfHoldsEveryNameWhole()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is needed to read the PDF back");
    const ConfigModel model = longNames();
    QTemporaryDir folder;
    const QString path = folder.filePath("site.pdf");
    QString error;
    QVERIFY2(writeReportPdf(ConfigurationReport(model, details()), path, error), qPrintable(error));

    QProcess pdftotext;
    pdftotext.start("pdftotext", {path, "-"});
    QVERIFY(pdftotext.waitForFinished());
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QStringList names;
    for (int i = 1; i <= MaxZones; ++i)
        names << QString::fromLatin1(model.zoneNames[size_t(i - 1)])
              << QString::fromLatin1(model.sourceNames[size_t(i - 1)]);
    for (int i = 1; i <= FavoriteCount; ++i)
        names << QString::fromLatin1(model.favoriteNames[size_t(i - 1)]);
    for (int i = 1; i <= PresetCount; ++i)
        names << QString::fromLatin1(model.preset(i).name);
    names << "Group00000000001" << "<b>Bar & Grill";
    for (const QString &name : names)
        QVERIFY2(text.contains(name), qPrintable(name + " is not whole in the PDF"));
    for (const char *fact : {"KEZ-16", "site.kez", "2026-12-15 09:30", "Harbour Hotel",
                                "A. Tech", "Page 1 of ", "1 of 10 favorites with routes"})
        QVERIFY2(text.contains(QLatin1String(fact)), fact);
    QVERIFY(!text.contains("Customer")); // not given, not shown
    const int pages = text.count(QRegularExpression("Page \\d+ of "));
    QVERIFY2(text.contains(QStringLiteral("Page %1 of %1").arg(pages)), qPrintable(text.right(80)));

    // Page by page: no page holds only a line or two, and the zones table, which runs onto
    // a second page, repeats its header there.
    const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pages);
    for (const QString &page : pageTexts) {
        const QStringList lines = page.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 5, qPrintable(page));
    }
    const auto lastZoneRow = std::find_if(pageTexts.cbegin(), pageTexts.cend(),
                                          [](const QString &page) {
                                              return page.contains("Zone000000000016");
                                          });
    QVERIFY(lastZoneRow != pageTexts.cend());
    QVERIFY2(lastZoneRow->contains("DSP mode"), qPrintable(*lastZoneRow));
}

void TestConfigurationReport::htmlIsWellFormedAndEscapesNames()
{
    ConfigModel model = longNames();
    model.zoneCount = 8;
    const QByteArray html = ConfigurationReport(model, details()).html();
    QXmlStreamReader reader(html);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY(html.contains("&lt;b&gt;Bar &amp; Grill"));
    QVERIFY(!html.contains("<b>Bar"));
    QVERIFY(html.contains("<th>Unit</th><td>KEZ-8</td>"));
    QCOMPARE(html.count("data:image/png;base64,"), 8 + PresetCount); // zones with audio, presets
}

QTEST_MAIN(TestConfigurationReport)
#include "tst_configurationreport.moc"
