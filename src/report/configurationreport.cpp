// SPDX-License-Identifier: GPL-3.0-or-later
#include "configurationreport.h"

#include "reporthtml.h"
#include "responsedrawing.h"

#include "config/configsummary.h"
#include "config/dspmode.h"
#include "config/eqresponse.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <algorithm>

namespace kez {

namespace {

// Writes a configuration as one HTML document, for a browser or for a renderer that takes its
// pictures by name. html() goes from top to bottom and appends to a ReportHtml, which also gathers
// the list of tables. The small helpers return HTML, so names from the model are escaped before
// they go in, while the title and heading methods return plain text that is escaped where it is
// used. EQ drawings are either inline SVG from curveSvg() or img elements whose names are those of
// curves(), so both must cover the same zones and presets.
constexpr int ChangesListed = 10; ///< the changes not held that the report names one by one

QString escaped(const QByteArray &name)
{
    // The bytes are read as Latin-1, in which any byte is a character, so no name fails to
    // convert. Escaping keeps a name such as "Bar & Grill" or "<Pool>" as text.
    return QString::fromLatin1(name).toHtmlEscaped();
}

QString balance(int value)
{
    // The sign gives the side and is then dropped: -3 reads "left 3 dB", 3 reads "right 3 dB".
    if (value == 0)
        return QStringLiteral("centre");
    return value < 0 ? QStringLiteral("left %1 dB").arg(-value)
                     : QStringLiteral("right %1 dB").arg(value);
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString cells(const QStringList &values)
{
    // The values go in as HTML, so the caller escapes names first. That is what lets a cell hold
    // the result of muted().
    return QStringLiteral("<td>") + values.join(QStringLiteral("</td><td>")) +
           QStringLiteral("</td>");
}

QString muted(const QString &text)
{
    return QStringLiteral("<span class=\"muted\">") + text + QStringLiteral("</span>");
}

/// QSvgGenerator's SVG with what the drawing does not need left out: attributes that say
/// what holds anyway, the font of each text (its group gives it), groups that hold nothing,
/// digits past a tenth of a point. About half the size.
QByteArray compactSvg(const QByteArray &generated)
{
    // The pattern starts with a blank, so an attribute goes together with the space before it.
    static const QRegularExpression implied(QStringLiteral(
        R"re( (transform="matrix\(1,0,0,1,0,0\)"|fill-opacity="1"|stroke-opacity="1"|vector-effect="none"))re"));
    // Matches the four font attributes only in this order and side by side; a text element written
    // otherwise keeps its font.
    static const QRegularExpression textFont(QStringLiteral(
        R"re((<text[^>]*?) font-family="[^"]*" font-size="[^"]*" font-weight="[^"]*" font-style="[^"]*")re"));
    // One pass is made, so a group that held nothing but an empty group stays.
    static const QRegularExpression emptyGroup(QStringLiteral(R"re(<g [^>]*>\s*</g>\s*)re"));
    // Cuts and does not round: 12.3456 becomes 12.3 and 0.98 becomes 0.9. It runs over the whole
    // text, so a caption with such a number would be cut as well.
    static const QRegularExpression digits(QStringLiteral(R"re((\d\.\d)\d+)re"));
    QString svg = QString::fromUtf8(generated);
    svg.remove(implied).replace(textFont, QStringLiteral("\\1")).remove(emptyGroup);
    svg.replace(digits, QStringLiteral("\\1"));
    return svg.toUtf8();
}

bool isFlat(const BandLevels &gains)
{
    // Shared by curves() and eqBlock(), so the two agree on which curves have a picture.
    return std::all_of(gains.cbegin(), gains.cend(), [](int gain) { return gain == 0; });
}

// In print the body's margin is dropped, leaving the page's own, and the page-break rules keep a
// heading with what follows it and a table row in one piece.
const char Style[] = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; margin: 1.5cm; }
h1 { font-size: 16pt; margin-bottom: 0.2em; }
h2 { font-size: 12pt; margin-top: 1.2em; border-bottom: 1px solid #888; page-break-after: avoid; }
h3 { font-size: 10pt; margin: 0.8em 0 0.2em 0; page-break-after: avoid; }
table { border-collapse: collapse; margin: 0.4em 0; }
tr { page-break-inside: avoid; }
th, td { border: 1px solid #999; padding: 2px 6px; text-align: left; vertical-align: middle; }
th { background: #e8e8e8; }
td.number { text-align: right; }
table.grid, table.grid > tr > td { border: none; padding: 0 12px 6px 0; vertical-align: top; }
table.bands th, table.bands td { padding: 1px 3px; }
.muted { color: #777; }
@media print { body { margin: 0; } }
)";

} // namespace

ConfigurationReport::ConfigurationReport(const ConfigModel &model, ReportDetails details)
    : m_model(model), m_details(std::move(details))
{}

QString ConfigurationReport::title() const
{
    // Plain text: html() escapes it for both the title element and the heading.
    if (!m_details.site.isEmpty())
        return m_details.site;
    return QStringLiteral("%1 configuration: %2").arg(unitModelName(), m_details.source);
}

QString ConfigurationReport::unitModelName() const
{
    // The namespace is needed: without it the name would find this method, which takes no
    // argument, and not the free function.
    return kez::unitModelName(m_model);
}

QList<int> ConfigurationReport::zonesUsingBands() const
{
    // Zone numbers, counted from 1. html() and curves() both take their zones from here, so a
    // zone's picture is on offer when its block asks for it.
    QList<int> zones;
    for (int z = 1; z <= m_model.zonesInUse(); ++z) {
        if (m_model.zone(z).present && m_model.zone(z).dspMode == int(DspMode::ZqMode))
            zones << z;
    }
    return zones;
}

QString ConfigurationReport::zoneHeading(int zone) const
{
    // Zones count from 1 and the array from 0, so zone 1 is zoneNames[0]. The name is filled in
    // last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("Zone %1: %2")
        .arg(zone)
        .arg(QString::fromLatin1(m_model.zoneNames[size_t(zone - 1)]));
}

QString ConfigurationReport::presetHeading(int preset) const
{
    return QStringLiteral("Preset %1: %2")
        .arg(preset)
        .arg(QString::fromLatin1(m_model.preset(preset).name));
}

ReportCurve ConfigurationReport::zoneCurve(int zone) const
{
    // The name, "curve:zone3" for zone 3, is what eqBlock() writes as the image's source;
    // presetCurve() uses "curve:preset3", so the two cannot clash.
    return {QStringLiteral("curve:zone%1").arg(zone), m_model.zone(zone).bands,
            QStringLiteral("Zone %1").arg(zone)};
}

ReportCurve ConfigurationReport::presetCurve(int preset) const
{
    return {QStringLiteral("curve:preset%1").arg(preset), m_model.preset(preset).bands,
            QStringLiteral("Preset %1").arg(preset)};
}

QList<ReportCurve> ConfigurationReport::curves() const
{
    QList<ReportCurve> curves;
    for (const int z : zonesUsingBands())
        curves << zoneCurve(z);
    for (int p = 1; p <= PresetCount; ++p)
        curves << presetCurve(p);
    // Leaves out the curves for which eqBlock() writes "EQ flat" and no image.
    curves.removeIf([](const ReportCurve &curve) { return isFlat(curve.gains); });
    return curves;
}

QByteArray ConfigurationReport::curveSvg(const ReportCurve &curve)
{
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painting before the buffer is read. The painter, declared last,
        // is destroyed first, and ending it makes the generator write the SVG out.
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setSize(QSize(CurveWidth, CurveHeight));
        generator.setViewBox(QRect(0, 0, CurveWidth, CurveHeight));
        // At 96 dots an inch one unit of the drawing is one CSS pixel, so the SVG comes out as
        // large as the img form, which gives the same width and height in pixels.
        generator.setResolution(96);
        generator.setTitle(curve.caption);
        QPainter painter(&generator);
        ResponseDrawing::print(painter, QRectF(0, 0, CurveWidth, CurveHeight), curve.gains,
                               curve.caption);
    }
    QByteArray text = compactSvg(svg.data());
    // An XML declaration has no place inside an HTML body, so that first line is dropped. Without
    // a line break indexOf() gives -1 and nothing is removed.
    if (text.startsWith("<?xml"))
        text.remove(0, text.indexOf('\n') + 1);
    return text;
}

// The ten band values under their captions and the response they make, or "EQ flat"; in
// one cell of a table two to a row.
QString ConfigurationReport::eqBlock(const QString &heading, const ReportCurve &curve,
                                     Curves curves) const
{
    // Returned as a string and not appended to the report, because eqGrid() puts the block inside
    // a table cell.
    QString block = QStringLiteral("<h3>") + heading.toHtmlEscaped() + QStringLiteral("</h3>\n");
    if (isFlat(curve.gains))
        return block + QStringLiteral("<p>EQ flat</p>\n");
    block += QStringLiteral("<table class=\"bands\"><tr><th>Hz</th>");
    // The captions and the gains are written by separate loops, so the columns match only while
    // both keep the same order and number of bands.
    for (const char *caption : BandCaptions)
        block += QStringLiteral("<th>%1</th>").arg(QLatin1String(caption));
    block += QStringLiteral("</tr><tr><th>dB</th>");
    for (const int gain : curve.gains)
        block += QStringLiteral("<td class=\"number\">%1</td>").arg(gain);
    block += QStringLiteral("</tr></table>\n<p>");
    // Inline SVG needs nothing beside the document. The img form holds just the curve's name,
    // which whoever renders the HTML has to resolve to a picture from curves().
    if (curves == Curves::Svg)
        block += QString::fromUtf8(curveSvg(curve));
    else
        block += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\"/>")
                     .arg(curve.name)
                     .arg(CurveWidth)
                     .arg(CurveHeight);
    return block + QStringLiteral("</p>\n");
}

void ConfigurationReport::eqGrid(ReportHtml &out, const QStringList &blocks) const
{
    out.beginTable({}, QStringLiteral("grid"));
    // With five blocks the third row starts at i = 4, and value(5) gives an empty string where
    // blocks[5] would be out of range. The last cell is then empty.
    for (qsizetype i = 0; i < blocks.size(); i += 2)
        out.row(QStringLiteral("<td width=\"50%\">") + blocks[i] +
                QStringLiteral("</td><td width=\"50%\">") + blocks.value(i + 1) +
                QStringLiteral("</td>"));
    out.endTable();
}

QString ConfigurationReport::sourceLine() const
{
    const qsizetype changes = m_details.changesNotHeld.size();
    // With no changes, or a holder that is neither the unit nor a file, the source stands alone.
    // changesNotHeld() tests the same, so the count here and the list there appear together.
    if (changes == 0 || m_details.holder == ConfigHolder::Other)
        return m_details.source;
    const QString count =
        changes == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(changes);
    // Both values go into one arg() call, so a "%2" in the source's name stays as it is.
    return m_details.holder == ConfigHolder::Unit
               ? QStringLiteral("%1, with %2 not sent to the unit").arg(m_details.source, count)
               : QStringLiteral("%1, with %2 not saved to the file").arg(m_details.source, count);
}

QString ConfigurationReport::summary() const
{
    QString list = QStringLiteral("<ul>");
    for (const QString &line : configurationSummary(m_model))
        list += QStringLiteral("<li>") + line.toHtmlEscaped() + QStringLiteral("</li>");
    return list + QStringLiteral("</ul>\n");
}

void ConfigurationReport::changesNotHeld(ReportHtml &out) const
{
    const QStringList &changes = m_details.changesNotHeld;
    if (changes.isEmpty() || m_details.holder == ConfigHolder::Other)
        return;
    out.heading(2, m_details.holder == ConfigHolder::Unit
                       ? QStringLiteral("Changes not sent to the unit")
                       : QStringLiteral("Changes not saved to the file"));
    QString list = QStringLiteral("<ul>");
    // first() may not be asked for more than the list holds, hence the smaller of the two numbers.
    for (const QString &change : changes.first(std::min<qsizetype>(changes.size(), ChangesListed)))
        list += QStringLiteral("<li>") + change.toHtmlEscaped() + QStringLiteral("</li>");
    // With 13 changes ten are named and the last item reads "and 3 more".
    if (changes.size() > ChangesListed)
        list += QStringLiteral("<li>and %1 more</li>").arg(changes.size() - ChangesListed);
    out.append(list + QStringLiteral("</ul>\n"));
}

QByteArray ConfigurationReport::html(Curves curves, const ReportBreaks &breaks,
                                     QList<int> *tables) const
{
    const ConfigModel &m = m_model;
    // Holds the count between 0 and MaxSources, since it bounds the loops that index sourceNames.
    const int sources = std::clamp(m.sourceCount, 0, MaxSources);
    const int zones = m.zonesInUse();
    ReportHtml out(breaks);
    out.append(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/><title>") +
               title().toHtmlEscaped() + QStringLiteral("</title><style>") +
               QString::fromLatin1(Style) + QStringLiteral("</style></head><body>\n"));
    out.heading(1, title().toHtmlEscaped());

    out.beginTable({});
    // Leaves out a row with no value, so a report without a customer has no empty line. The value
    // is escaped here, so callers pass plain text.
    const auto detail = [&out](const QString &name, const QString &value) {
        if (!value.isEmpty())
            out.row(QStringLiteral("<th>%1</th><td>%2</td>").arg(name, value.toHtmlEscaped()));
    };
    detail(QStringLiteral("Unit"), unitModelName());
    detail(QStringLiteral("Configuration from"), sourceLine());
    // A date that is not set gives an empty string and so no row.
    detail(QStringLiteral("Made"), m_details.made.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    detail(QStringLiteral("Site"), m_details.site);
    detail(QStringLiteral("Customer"), m_details.customer);
    detail(QStringLiteral("Technician"), m_details.technician);
    out.endTable();
    out.append(summary());
    changesNotHeld(out);

    out.heading(2, QStringLiteral("Sources"));
    out.beginTable({QStringLiteral("#"), QStringLiteral("Name")});
    for (int s = 1; s <= sources; ++s)
        out.row(cells({QString::number(s), escaped(m.sourceNames[size_t(s - 1)])}));
    out.endTable();

    out.heading(2, QStringLiteral("Zones"));
    out.beginTable({QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Volume"),
                    QStringLiteral("Balance"), QStringLiteral("Bass"), QStringLiteral("Treble"),
                    QStringLiteral("DSP mode"), QStringLiteral("System EQ")});
    for (int z = 1; z <= zones; ++z) {
        const ZoneAudio &zone = m.zone(z);
        const QString number = cells({QString::number(z), escaped(m.zoneNames[size_t(z - 1)])});
        if (!zone.present) {
            // The one cell spans the six columns after number and name, which keeps the row as
            // wide as the heading's eight.
            out.row(number + QStringLiteral("<td colspan=\"6\">") +
                    muted(QStringLiteral("no audio settings")) + QStringLiteral("</td>"));
            continue;
        }
        // Presets count from 1. Zero or a number past the last preset shows "none" and is not
        // passed to preset().
        const QString systemEq = zone.systemEq > 0 && zone.systemEq <= PresetCount
                                     ? escaped(m.preset(zone.systemEq).name)
                                     : QStringLiteral("none");
        // Volume is shown as stored, but bass and treble have their sign turned: a stored -4 reads
        // "4 dB", a stored 4 reads "-4 dB".
        out.row(number + cells({QStringLiteral("%1 dB").arg(zone.volume), balance(zone.balance),
                                QStringLiteral("%1 dB").arg(-zone.bass),
                                QStringLiteral("%1 dB").arg(-zone.treble),
                                dspModeText(zone.dspMode), systemEq}));
    }
    out.endTable();

    // A zone's own ten bands sound only in ZQ Mode; the presets show those of Preset Mode.
    out.heading(2, QStringLiteral("Zone EQ"));
    // Gathered before anything is written, so that an empty list can give a sentence in place of
    // an empty grid.
    QStringList zoneBlocks;
    for (const int z : zonesUsingBands())
        zoneBlocks << eqBlock(zoneHeading(z), zoneCurve(z), curves);
    if (zoneBlocks.isEmpty())
        out.append(QStringLiteral("<p>No zone is in ZQ Mode, the DSP mode that uses the zone's own "
                                  "EQ.</p>\n"));
    else
        eqGrid(out, zoneBlocks);

    // The favorites go across by number, named in a legend, so that the matrix fits the
    // page with every name whole.
    out.heading(2, QStringLiteral("Favorites"));
    out.beginTable({QStringLiteral("#"), QStringLiteral("Favorite")});
    for (int f = 1; f <= FavoriteCount; ++f)
        out.row(cells({QString::number(f), escaped(m.favoriteNames[size_t(f - 1)])}));
    out.endTable();
    // One column for the zone and one for each favorite; the rows below are built in the same
    // order and must stay as long.
    QStringList columns{QStringLiteral("Zone")};
    for (int f = 1; f <= FavoriteCount; ++f)
        columns << QString::number(f);
    out.heading(3, QStringLiteral("The source each favorite plays in each zone"));
    out.beginTable(columns);
    for (int z = 1; z <= zones; ++z) {
        QStringList row{escaped(m.zoneNames[size_t(z - 1)])};
        for (int f = 1; f <= FavoriteCount; ++f) {
            // More than one source can be routed to the same favorite and zone; the names are then
            // joined with commas in one cell.
            QStringList routed;
            for (int s = 1; s <= sources; ++s) {
                if (m.route(f, s, z) == AudioRoute)
                    routed << escaped(m.sourceNames[size_t(s - 1)]);
            }
            row << (routed.isEmpty() ? muted(QStringLiteral("-"))
                                     : routed.join(QStringLiteral(", ")));
        }
        out.row(cells(row));
    }
    out.endTable();

    out.heading(2, QStringLiteral("Groups"));
    out.beginTable({QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Zones")});
    for (int g = 1; g <= GroupCount; ++g) {
        QStringList members;
        // Goes through the zones in use, so a membership of a zone past them is not shown.
        for (int z = 1; z <= zones; ++z) {
            if (m.isMember(g, z))
                members << escaped(m.zoneNames[size_t(z - 1)]);
        }
        out.row(cells({QString::number(g), escaped(m.groupNames[size_t(g - 1)]),
                       members.isEmpty() ? muted(QStringLiteral("none"))
                                         : members.join(QStringLiteral(", "))}));
    }
    out.endTable();

    out.heading(2, QStringLiteral("EQ presets"));
    QStringList presetBlocks;
    // Presets are listed even when flat, as "EQ flat", so their numbers run without gaps.
    for (int p = 1; p <= PresetCount; ++p)
        presetBlocks << eqBlock(presetHeading(p), presetCurve(p), curves);
    eqGrid(out, presetBlocks);

    const NetworkSettings &n = m.network;
    out.heading(2, QStringLiteral("Network and lockouts"));
    out.beginTable({});
    // Unlike detail(), this neither escapes the value nor leaves out an empty one, so the address
    // texts are escaped by the caller.
    const auto setting = [&out](const QString &name, const QString &value) {
        out.row(QStringLiteral("<th>%1</th><td>%2</td>").arg(name, value));
    };
    setting(QStringLiteral("DHCP"), onOff(n.dhcpEnabled));
    // Under DHCP the addresses come from the network, so the fixed ones would mislead a reader.
    if (!n.dhcpEnabled) {
        setting(QStringLiteral("IP address"), escaped(n.ipText));
        setting(QStringLiteral("Netmask"), escaped(n.netmaskText));
        setting(QStringLiteral("Gateway"), escaped(n.gatewayText));
    }
    setting(QStringLiteral("Front panel locked"), onOff(n.frontPanelLocked));
    setting(QStringLiteral("IR locked"), onOff(n.irLocked));
    setting(QStringLiteral("Display brightness"), QString::number(n.displayLevel));
    out.endTable();
    out.append(QStringLiteral("</body></html>\n"));
    // Taken after the last endTable(), so the list covers the whole document. A caller with no use
    // for it passes null.
    if (tables)
        *tables = out.tables();
    // UTF-8 has to match the charset named in the head.
    return out.html().toUtf8();
}

} // namespace kez
