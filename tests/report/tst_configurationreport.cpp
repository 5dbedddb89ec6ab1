// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/configurations.h"

#include "config/dspmode.h"
#include "document/configdocument.h"
#include "report/configurationreport.h"
#include "report/reportpdf.h"

#include <QProcess>
#include <QRectF>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

using namespace kez;
using namespace kez::test;

Q_DECLARE_METATYPE(kez::ConfigModel)

namespace {

/// A KEZ-16 configuration whose every name is 16 characters without a space, so that a word
/// broken anywhere shows; zone 1 and preset 2 have EQ set, and one name needs escaping.
ConfigModel longNames()
{
    ConfigModel model = templateModel(UnitModel::Kez16);
    const auto name = [](const char *kind, int number) {
        return QByteArray(kind) +
               QByteArray::number(number).rightJustified(16 - qstrlen(kind), '0');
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
            QStringLiteral("Harbour Hotel"), QString(), QStringLiteral("A. Tech"), ConfigHolder::Other,
            {}};
}

/// A KEZ-16 template with the one change an installer makes first.
ConfigModel templateWithOneChange()
{
    ConfigModel model = templateModel(UnitModel::Kez16);
    model.zone(3).volume = -20;
    return model;
}

/// A KEZ-16 whose first `zones` zones are in ZQ Mode with their EQ set, and with it every
/// preset's when `presets`.
ConfigModel eqInUse(int zones, bool presets)
{
    ConfigModel model = templateModel(UnitModel::Kez16);
    for (int z = 1; z <= zones; ++z) {
        model.zone(z).dspMode = std::int8_t(DspMode::ZqMode);
        for (int b = 0; b < BandCount; ++b)
            model.zone(z).bands[size_t(b)] = std::int8_t((z + b) % 9 - 4);
    }
    for (int p = 1; p <= PresetCount && presets; ++p) {
        for (int b = 0; b < BandCount; ++b)
            model.preset(p).bands[size_t(b)] = std::int8_t((p * b) % 13 - 6);
    }
    return model;
}

/// A KEZ-8 or KEZ-16 whose every zone is in ZQ Mode and whose every zone's and preset's EQ
/// is boosted at 32 Hz, so that each drawing notes "peak +11.4 dB at 32 Hz"; DHCP is off, so
/// the network table has all its rows.
ConfigModel boostedAt32Hz(UnitModel unit)
{
    ConfigModel model = templateModel(unit);
    const auto boost = [](BandLevels &bands) {
        bands[0] = 10;
        bands[1] = 7;
    };
    for (int z = 1; z <= model.zonesInUse(); ++z) {
        model.zone(z).dspMode = std::int8_t(DspMode::ZqMode);
        boost(model.zone(z).bands);
    }
    for (int p = 1; p <= PresetCount; ++p)
        boost(model.preset(p).bands);
    model.network.dhcpEnabled = false;
    return model;
}

/// A KEZ-16 template with DHCP off, so that the network table has all its rows, and whose
/// first `groups` groups hold every zone, each a few lines long.
ConfigModel kez16WithGroups(int groups)
{
    ConfigModel model = templateModel(UnitModel::Kez16);
    model.network.dhcpEnabled = false;
    for (int g = 1; g <= groups; ++g) {
        for (int z = 1; z <= MaxZones; ++z)
            model.setMember(g, z, true);
    }
    return model;
}

/// A PDF as pdftotext and pdfinfo read it: its pages' text lines (less the page number at
/// the foot) and its document title.
struct PdfText
{
    QList<QStringList> pages;
    QString title;

    QString all() const
    {
        QString text;
        for (const QStringList &page : pages)
            text += page.join(u'\n') + u'\n';
        return text;
    }
};

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

PdfText readPdf(const QString &path)
{
    PdfText pdf;
    // Decomposed, as the ligatures the PDF draws ("fl") come back as one character.
    const QString text = run("pdftotext", {path, "-"}).normalized(QString::NormalizationForm_KC);
    for (const QString &page : text.split(u'\f', Qt::SkipEmptyParts)) {
        QStringList lines = page.split(u'\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty() && lines.last().startsWith("Page "))
            lines.removeLast();
        if (!lines.isEmpty())
            pdf.pages << lines;
    }
    static const QRegularExpression title("^Title:\\s*(.*)$", QRegularExpression::MultilineOption);
    pdf.title = title.match(run("pdfinfo", {path})).captured(1).trimmed();
    return pdf;
}

/// A line of a PDF page as pdftotext -bbox places its words: its text, words joined by a
/// space, and its box in points from the page's top left.
struct PdfLine
{
    QString text;
    QRectF box;
};

/// A PDF page's words, their boxes, and its lines from top to bottom, less the page number
/// at the foot.
struct PdfPage
{
    QList<PdfLine> words;
    QList<PdfLine> lines;
};

QList<PdfPage> readLayout(const QString &path)
{
    QList<PdfPage> pages;
    QXmlStreamReader xml(run("pdftotext", {"-bbox", path, "-"}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            pages.append(PdfPage());
        } else if (xml.name() == u"word" && !pages.isEmpty()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const auto at = [&attributes](const char *name) {
                return attributes.value(QLatin1String(name)).toDouble();
            };
            const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            pages.last().words.append({xml.readElementText(), box});
        }
    }
    for (PdfPage &page : pages) {
        QList<PdfLine> words = page.words;
        std::sort(words.begin(), words.end(), [](const PdfLine &a, const PdfLine &b) {
            return std::pair(a.box.center().y(), a.box.left()) <
                   std::pair(b.box.center().y(), b.box.left());
        });
        // A word whose middle is within 2 points of a line's is on that line: the cells of a
        // table row line up.
        for (const PdfLine &word : std::as_const(words)) {
            if (page.lines.isEmpty() ||
                word.box.center().y() - page.lines.last().box.center().y() > 2)
                page.lines.append(word);
            else
                page.lines.last() = {page.lines.last().text + u' ' + word.text,
                                     page.lines.last().box.united(word.box)};
        }
        if (!page.lines.isEmpty() && page.lines.last().text.startsWith("Page "))
            page.lines.removeLast();
    }
    return pages;
}

/// Whether a line is the header row of one of the report's tables.
bool isHeaderRow(const QString &line)
{
    return line.startsWith("# ") || line.startsWith("Zone 1 2 3 4 5 6 7 8 9 10");
}

/// Whether a line is one of the report's headings.
bool isHeading(const QString &line)
{
    static const QStringList headings{"Sources",
                                      "Zones",
                                      "Zone EQ",
                                      "Favorites",
                                      "Groups",
                                      "EQ presets",
                                      "Network and lockouts",
                                      "The source each favorite plays in each zone",
                                      "Changes not sent to the unit",
                                      "Changes not saved to the file"};
    static const QRegularExpression eqHeading("^(Zone|Preset) \\d+: ");
    return headings.contains(line.trimmed()) || eqHeading.match(line).hasMatch();
}

} // namespace

class TestConfigurationReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfHoldsEveryNameWhole();
    void pagesMeetTheirGoals_data();
    void pagesMeetTheirGoals();
    void pdfTextsStayApartAndTablesWithTheirHeads_data();
    void pdfTextsStayApartAndTablesWithTheirHeads();
    void drawingsOnlyWhereTheEqSounds();
    void sourceSaysWhatItsHolderLacks_data();
    void sourceSaysWhatItsHolderLacks();
    void htmlIsWellFormedAndEscapesNames();
};

void TestConfigurationReport::initTestCase()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
        QStandardPaths::findExecutable("pdfinfo").isEmpty())
        QSKIP("pdftotext and pdfinfo are needed to read the PDF back");
}

void TestConfigurationReport::pdfHoldsEveryNameWhole()
{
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
    names << "Group00000000001"
          << "<b>Bar & Grill";
    for (const QString &name : names)
        QVERIFY2(text.contains(name), qPrintable(name + " is not whole in the PDF"));
    for (const char *fact : {"KEZ-16", "site.kez", "2026-12-15 09:30", "Harbour Hotel", "A. Tech",
                             "Page 1 of ", "1 of 10 favorites with routes"})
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
    const auto lastZoneRow =
        std::find_if(pageTexts.cbegin(), pageTexts.cend(),
                     [](const QString &page) { return page.contains("Zone000000000016"); });
    QVERIFY(lastZoneRow != pageTexts.cend());
    QVERIFY2(lastZoneRow->contains("DSP mode"), qPrintable(*lastZoneRow));
    QCOMPARE(readPdf(path).title, "Harbour Hotel"); // the site, when given
}

// Goals for A4: the template with one change and a unit with every EQ in use; a page never
// ends with a heading, whichever heading or EQ drawing a page would end at (5 and 12 zones
// with EQ put them there).
void TestConfigurationReport::pagesMeetTheirGoals_data()
{
    QTest::addColumn<ConfigModel>("model");
    QTest::addColumn<int>("mostPages");
    QTest::addColumn<int>("drawings");
    QTest::newRow("KEZ-16 template") << templateWithOneChange() << 4 << 0;
    QTest::newRow("every EQ in use") << eqInUse(MaxZones, true) << 10 << MaxZones + PresetCount;
    QTest::newRow("5 zones with EQ") << eqInUse(5, false) << 10 << 5;
    QTest::newRow("12 zones with EQ") << eqInUse(12, false) << 10 << 12;
}

void TestConfigurationReport::pagesMeetTheirGoals()
{
    QFETCH(ConfigModel, model);
    QFETCH(int, mostPages);
    QFETCH(int, drawings);
    ReportDetails without = details();
    without.site.clear();
    const ConfigurationReport report(model, without);
    QTemporaryDir folder;
    const QString path = folder.filePath("site.pdf");
    QString error;
    QVERIFY2(writeReportPdf(report, path, error), qPrintable(error));

    const PdfText pdf = readPdf(path);
    QVERIFY2(pdf.pages.size() <= mostPages, qPrintable(QString::number(pdf.pages.size())));
    QVERIFY2(QFileInfo(path).size() < 400 * 1024,
             qPrintable(QString::number(QFileInfo(path).size())));
    QCOMPARE(pdf.title, "KEZ-16 configuration: site.kez"); // no site: the source
    for (const QStringList &page : pdf.pages)
        QVERIFY2(!isHeading(page.last()), qPrintable(page.join(u'\n')));
    QCOMPARE(pdf.all().count("Nominal EQ response"), drawings);

    const QByteArray html = report.html();
    QVERIFY2(html.size() < 300 * 1024, qPrintable(QString::number(html.size())));
    QCOMPARE(html.count("<svg"), drawings);
}

// What a reader sees on the pages: no text of a drawing over another (the caption and the
// peak note, the frequency labels "10k" and "20k"), no heading or table header at a page's
// foot without the first rows under it, and no page that begins with rows of a table whose
// heading or header row stayed on the page before. The changes not held move what follows
// them down a line each, so that the network table reaches a page's foot.
void TestConfigurationReport::pdfTextsStayApartAndTablesWithTheirHeads_data()
{
    QTest::addColumn<ConfigModel>("model");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("drawings");
    const int everyKez8Eq = MaxZones / 2 + PresetCount;
    const int everyKez16Eq = MaxZones + PresetCount;
    QTest::newRow("KEZ-8 template") << templateModel(UnitModel::Kez8) << 0 << 0;
    QTest::newRow("KEZ-16 template") << kez16WithGroups(0) << 0 << 0;
    // Once the zones' header row, or the network heading and its first rows, ended a page.
    QTest::newRow("KEZ-16, 10 changes") << kez16WithGroups(0) << 10 << 0;
    QTest::newRow("KEZ-16, 4 full groups") << kez16WithGroups(4) << 0 << 0;
    QTest::newRow("KEZ-8 every EQ") << boostedAt32Hz(UnitModel::Kez8) << 0 << everyKez8Eq;
    QTest::newRow("KEZ-16 every EQ") << boostedAt32Hz(UnitModel::Kez16) << 0 << everyKez16Eq;
}

void TestConfigurationReport::pdfTextsStayApartAndTablesWithTheirHeads()
{
    QFETCH(ConfigModel, model);
    QFETCH(int, changes);
    QFETCH(int, drawings);
    ReportDetails made = details();
    made.holder = ConfigHolder::Unit;
    for (int c = 1; c <= changes; ++c)
        made.changesNotHeld << QStringLiteral("zone %1 volume: -12 -> -30").arg(c);
    QTemporaryDir folder;
    const QString path = folder.filePath("site.pdf");
    QString error;
    QVERIFY2(writeReportPdf(ConfigurationReport(model, made), path, error), qPrintable(error));

    const QList<PdfPage> pages = readLayout(path);
    QVERIFY(!pages.isEmpty());
    int notes = 0;
    int highest = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QString where = QStringLiteral("page %1: ").arg(p + 1);
        const QList<PdfLine> &words = pages[p].words;
        for (qsizetype i = 0; i < words.size(); ++i) {
            notes += words[i].text == "peak";
            highest += words[i].text == "20k";
            // Lines of text touch; a text drawn over another overlaps it by far more.
            const QRectF box = words[i].box.adjusted(0.5, 0.5, -0.5, -0.5);
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2(!box.intersects(words[j].box.adjusted(0.5, 0.5, -0.5, -0.5)),
                         qPrintable(where + words[i].text + " over " + words[j].text));
        }
        const QList<PdfLine> &lines = pages[p].lines;
        QVERIFY(!lines.isEmpty());
        QVERIFY2(p == 0 || isHeading(lines.first().text) || isHeaderRow(lines.first().text),
                 qPrintable(where + "begins with " + lines.first().text));
        QVERIFY2(!isHeading(lines.last().text), qPrintable(where + "ends with " + lines.last().text));
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - 2); i < lines.size(); ++i)
            QVERIFY2(!isHeaderRow(lines[i].text),
                     qPrintable(where + lines[i].text + " with fewer than two rows under it"));
    }
    QCOMPARE(notes, drawings);
    QCOMPARE(highest, drawings);
}

// A zone's own ten bands are drawn only in ZQ Mode, and only when they are not all 0.
void TestConfigurationReport::drawingsOnlyWhereTheEqSounds()
{
    ConfigModel model = templateModel(UnitModel::Kez16);
    const auto set = [&model](int zone, DspMode mode, int gain) {
        model.zone(zone).dspMode = std::int8_t(mode);
        model.zone(zone).bands[4] = std::int8_t(gain);
    };
    set(1, DspMode::ZqMode, 5);
    set(2, DspMode::ZqMode, 0);
    set(3, DspMode::EqToneDisabled, 5);
    set(4, DspMode::PresetMode, 5);
    set(5, DspMode::ToneControls, 5);
    model.preset(2).bands[0] = -3;
    QTemporaryDir folder;
    const QString path = folder.filePath("site.pdf");
    QString error;
    QVERIFY2(writeReportPdf(ConfigurationReport(model, details()), path, error), qPrintable(error));

    const QString text = readPdf(path).all();
    QStringList drawn;
    static const QRegularExpression caption("Nominal EQ response - (\\w+ \\d+)");
    for (const QRegularExpressionMatch &match : caption.globalMatch(text))
        drawn << match.captured(1);
    QCOMPARE(drawn, QStringList({"Zone 1", "Preset 2"}));
    QVERIFY(text.contains("Zone 2: Zone Name 2"));
    QCOMPARE(text.count("EQ flat"), 1 + PresetCount - 1); // zone 2 and the flat presets
    for (const char *unused : {"Zone 3: ", "Zone 4: ", "Zone 5: "})
        QVERIFY2(!text.contains(unused), unused); // no EQ heading: their bands do not sound
}

// A report says whether its source holds what it shows: edits not sent to the unit or not
// saved to the file are counted and listed.
void TestConfigurationReport::sourceSaysWhatItsHolderLacks_data()
{
    QTest::addColumn<bool>("fromUnit");
    QTest::addColumn<int>("edits");
    QTest::addColumn<QString>("source");
    QTest::newRow("unit") << true << 3 << "127.0.0.1:2323, with 3 changes not sent to the unit";
    QTest::newRow("file") << false << 1 << "site.kez, with 1 change not saved to the file";
    QTest::newRow("file as saved") << false << 0 << "site.kez";
}

void TestConfigurationReport::sourceSaysWhatItsHolderLacks()
{
    QFETCH(bool, fromUnit);
    QFETCH(int, edits);
    QFETCH(QString, source);
    QTemporaryDir folder;
    ConfigDocument document;
    document.loadText(joinKezLines(templateLines(UnitModel::Kez8)));
    if (fromUnit)
        document.markUnitHolds("127.0.0.1:2323");
    else
        document.markSavedToFile(folder.filePath("site.kez"));
    using Setting = SettingEdit::Setting;
    const QList<SettingEdit> made{{Setting::ZoneVolume, 3, 0, -30},
                                  {Setting::ZoneName, 2, 0, QByteArray("Patio")},
                                  {Setting::GroupName, 1, 0, QByteArray("Bar")}};
    for (const SettingEdit &edit : made.first(edits))
        document.edit(edit);

    const QByteArray html = ConfigurationReport(document.model(), document.reportDetails()).html();
    QVERIFY2(html.contains("<th>Configuration from</th><td>" + source.toUtf8() + "</td>"),
             html.left(1500).constData());
    QCOMPARE(html.contains("<li>zone 3 volume: -12 -&gt; -30</li>"), edits >= 1);
    QCOMPARE(html.contains("zone 2 name: &quot;Zone Name 2&quot; -&gt; &quot;Patio&quot;"),
             edits >= 2);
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
    QVERIFY(html.contains("<h1>Harbour Hotel</h1>"));
    QCOMPARE(html.count("<svg"), 1); // preset 2: zone 1 does not use its bands
}

QTEST_MAIN(TestConfigurationReport)
#include "tst_configurationreport.moc"
