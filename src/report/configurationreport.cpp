#include "configurationreport.h"

#include "responsedrawing.h"

#include "config/dspmode.h"
#include "config/eqresponse.h"

#include <QBuffer>
#include <QStringList>

namespace kez {

namespace {

constexpr int CurveWidth = 480; ///< points, as the drawing is laid out
constexpr int CurveHeight = 150;

QString escaped(const QByteArray &name)
{
    return QString::fromLatin1(name).toHtmlEscaped();
}

QString balance(int value)
{
    if (value == 0)
        return QStringLiteral("centre");
    return value < 0 ? QStringLiteral("left %1 dB").arg(-value)
                     : QStringLiteral("right %1 dB").arg(value);
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

/// A table's opening, with its header row in a <thead> so that it repeats on every page.
QString tableHead(const QStringList &columns)
{
    QString head = QStringLiteral("<table><thead><tr>");
    for (const QString &column : columns)
        head += QStringLiteral("<th>") + column + QStringLiteral("</th>");
    return head + QStringLiteral("</tr></thead>\n");
}

const char Style[] = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; margin: 1.5cm; }
h1 { font-size: 16pt; margin-bottom: 0.2em; }
h2 { font-size: 12pt; margin-top: 1.2em; border-bottom: 1px solid #888; page-break-after: avoid; }
h3 { font-size: 10pt; margin: 0.8em 0 0.2em 0; page-break-after: avoid; }
table { border-collapse: collapse; margin: 0.4em 0; }
tr { page-break-inside: avoid; }
table.eq, table.eq > tr > td { border: none; padding: 0; }
th, td { border: 1px solid #999; padding: 2px 6px; text-align: left; vertical-align: middle; }
th { background: #e8e8e8; }
td.number { text-align: right; }
.muted { color: #777; }
@media print { body { margin: 0; } }
)";

} // namespace

ConfigurationReport::ConfigurationReport(const ConfigModel &model, ReportDetails details)
    : m_model(model), m_details(std::move(details))
{}

QString ConfigurationReport::unitModelName() const
{
    return kez::unitModelName(m_model);
}

QList<int> ConfigurationReport::zonesWithAudio() const
{
    QList<int> zones;
    for (int z = 1; z <= std::min(m_model.zoneCount, MaxZones); ++z) {
        if (m_model.zone(z).present)
            zones << z;
    }
    return zones;
}

QImage ConfigurationReport::curveImage(const BandLevels &gains, const QString &caption)
{
    return ResponseDrawing::image(gains, caption, CurveWidth, CurveHeight, 3);
}

QString ConfigurationReport::zoneHeading(int zone) const
{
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

QList<std::pair<QString, QImage>> ConfigurationReport::curveResources() const
{
    QList<std::pair<QString, QImage>> resources;
    for (const int z : zonesWithAudio())
        resources.append({QStringLiteral("curve:zone%1").arg(z),
                          curveImage(m_model.zone(z).bands, zoneHeading(z))});
    for (int p = 1; p <= PresetCount; ++p)
        resources.append({QStringLiteral("curve:preset%1").arg(p),
                          curveImage(m_model.preset(p).bands, presetHeading(p))});
    return resources;
}

QString ConfigurationReport::curve(const BandLevels &gains, const QString &caption,
                                   const QString &resourceName, Curves curves) const
{
    QString source = resourceName;
    if (curves == Curves::Inline) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        curveImage(gains, caption).save(&png, "PNG");
        source = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.data().toBase64());
    }
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\"/>")
        .arg(source)
        .arg(CurveWidth)
        .arg(CurveHeight)
        .arg(caption.toHtmlEscaped());
}

// The ten band values as numbers under their captions, and the response they make.
QString ConfigurationReport::eqBlock(const QString &heading, const BandLevels &gains,
                                     const QString &resourceName, Curves curves) const
{
    // One cell of a table of its own, so that a page break never falls inside it.
    QString block = QStringLiteral("<table class=\"eq\"><tr><td><h3>") + heading.toHtmlEscaped() +
                    QStringLiteral("</h3>\n<table><tr><th>Hz</th>");
    for (const char *caption : BandCaptions)
        block += QStringLiteral("<th>%1</th>").arg(QLatin1String(caption));
    block += QStringLiteral("</tr><tr><th>dB</th>");
    for (const int gain : gains)
        block += QStringLiteral("<td class=\"number\">%1</td>").arg(gain);
    block += QStringLiteral("</tr></table>\n<p>") + curve(gains, heading, resourceName, curves) +
             QStringLiteral("</p></td></tr></table>\n");
    return block;
}

QString ConfigurationReport::summary() const
{
    const ConfigModel &m = m_model;
    const int zones = std::clamp(m.zoneCount, 0, MaxZones);
    int favoritesRouted = 0;
    for (int f = 1; f <= FavoriteCount; ++f) {
        bool routed = false;
        for (int z = 1; z <= zones && !routed; ++z) {
            for (int s = 1; s <= MaxSources && !routed; ++s)
                routed = m.route(f, s, z) == AudioRoute;
        }
        favoritesRouted += routed ? 1 : 0;
    }
    int groupsWithMembers = 0;
    for (int g = 1; g <= GroupCount; ++g) {
        bool any = false;
        for (int z = 1; z <= zones && !any; ++z)
            any = m.isMember(g, z);
        groupsWithMembers += any ? 1 : 0;
    }
    QStringList lockouts;
    if (m.network.frontPanelLocked)
        lockouts << QStringLiteral("front panel");
    if (m.network.irLocked)
        lockouts << QStringLiteral("IR");
    QStringList lines;
    lines << QStringLiteral("%1 of %2 zones with audio settings")
                 .arg(zonesWithAudio().size())
                 .arg(zones);
    lines << QStringLiteral("%1 of %2 favorites with routes").arg(favoritesRouted).arg(FavoriteCount);
    lines << QStringLiteral("%1 of %2 groups with members").arg(groupsWithMembers).arg(GroupCount);
    lines << (m.network.dhcpEnabled ? QStringLiteral("network address by DHCP")
                                    : QStringLiteral("network address %1")
                                          .arg(escaped(m.network.ipText)));
    lines << QStringLiteral("lockouts: %1")
                 .arg(lockouts.isEmpty() ? QStringLiteral("none")
                                         : lockouts.join(QStringLiteral(", ")));
    return QStringLiteral("<ul><li>") + lines.join(QStringLiteral("</li><li>")) +
           QStringLiteral("</li></ul>\n");
}

QByteArray ConfigurationReport::html(Curves curves) const
{
    const ConfigModel &m = m_model;
    const int sources = std::clamp(m.sourceCount, 0, MaxSources);
    const int zones = std::clamp(m.zoneCount, 0, MaxZones);
    const QString title = QStringLiteral("%1 configuration: %2")
                              .arg(unitModelName(), m_details.source.toHtmlEscaped());
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/><title>") +
           title + QStringLiteral("</title><style>") + QString::fromLatin1(Style) +
           QStringLiteral("</style></head><body>\n<h1>") + title + QStringLiteral("</h1>\n");

    out += QStringLiteral("<table>");
    const auto detail = [&out](const QString &name, const QString &value) {
        if (!value.isEmpty())
            out += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>").arg(name, value.toHtmlEscaped());
    };
    detail(QStringLiteral("Unit"), unitModelName());
    detail(QStringLiteral("Configuration from"), m_details.source);
    detail(QStringLiteral("Made"), m_details.made.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    detail(QStringLiteral("Site"), m_details.site);
    detail(QStringLiteral("Customer"), m_details.customer);
    detail(QStringLiteral("Technician"), m_details.technician);
    out += QStringLiteral("</table>\n") + summary();

    out += QStringLiteral("<h2>Sources</h2>\n") + tableHead({QStringLiteral("#"), QStringLiteral("Name")});
    for (int s = 1; s <= sources; ++s)
        out += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                   .arg(s)
                   .arg(escaped(m.sourceNames[size_t(s - 1)]));
    out += QStringLiteral("</table>\n");

    out += QStringLiteral("<h2>Zones</h2>\n") +
           tableHead({QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Volume"),
                      QStringLiteral("Balance"), QStringLiteral("Bass"), QStringLiteral("Treble"),
                      QStringLiteral("DSP mode"), QStringLiteral("System EQ")});
    for (int z = 1; z <= zones; ++z) {
        const ZoneAudio &zone = m.zone(z);
        out += QStringLiteral("<tr><td>%1</td><td>%2</td>")
                   .arg(z)
                   .arg(escaped(m.zoneNames[size_t(z - 1)]));
        if (!zone.present) {
            out +=
                QStringLiteral("<td colspan=\"6\" class=\"muted\">no audio settings</td></tr>\n");
            continue;
        }
        const QString systemEq = zone.systemEq > 0 && zone.systemEq <= PresetCount
                                     ? escaped(m.preset(zone.systemEq).name)
                                     : QStringLiteral("none");
        out += QStringLiteral("<td>%1 dB</td><td>%2</td><td>%3 dB</td><td>%4 dB</td><td>%5</td>"
                              "<td>%6</td></tr>\n")
                   .arg(zone.volume)
                   .arg(balance(zone.balance))
                   .arg(-zone.bass)
                   .arg(-zone.treble)
                   .arg(dspModeText(zone.dspMode), systemEq);
    }
    out += QStringLiteral("</table>\n");

    // The drawings begin a page of their own, so that no heading is left alone at the foot of
    // a page.
    out += QStringLiteral("<h2 style=\"page-break-before: always\">Zone EQ</h2>\n");
    if (zonesWithAudio().isEmpty())
        out += QStringLiteral("<p class=\"muted\">No zone has audio settings.</p>\n");
    for (const int z : zonesWithAudio())
        out += eqBlock(zoneHeading(z), m.zone(z).bands, QStringLiteral("curve:zone%1").arg(z), curves);

    // The favorites go across by number, named in a legend, so that the matrix fits the
    // page with every name whole.
    out += QStringLiteral("<h2>Favorites</h2>\n") +
           tableHead({QStringLiteral("#"), QStringLiteral("Favorite")});
    for (int f = 1; f <= FavoriteCount; ++f)
        out += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                   .arg(f)
                   .arg(escaped(m.favoriteNames[size_t(f - 1)]));
    out += QStringLiteral("</table>\n");
    QStringList columns{QStringLiteral("Zone")};
    for (int f = 1; f <= FavoriteCount; ++f)
        columns << QString::number(f);
    out += QStringLiteral("<p>The source each favorite plays in each zone:</p>\n") +
           tableHead(columns);
    for (int z = 1; z <= zones; ++z) {
        out += QStringLiteral("<tr><td>%1</td>").arg(escaped(m.zoneNames[size_t(z - 1)]));
        for (int f = 1; f <= FavoriteCount; ++f) {
            QStringList routed;
            for (int s = 1; s <= sources; ++s) {
                if (m.route(f, s, z) == AudioRoute)
                    routed << escaped(m.sourceNames[size_t(s - 1)]);
            }
            out += QStringLiteral("<td>%1</td>")
                       .arg(routed.isEmpty() ? QStringLiteral("<span class=\"muted\">-</span>")
                                             : routed.join(QStringLiteral(", ")));
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n");

    out += QStringLiteral("<h2>Groups</h2>\n") +
           tableHead({QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Zones")});
    for (int g = 1; g <= GroupCount; ++g) {
        QStringList members;
        for (int z = 1; z <= zones; ++z) {
            if (m.isMember(g, z))
                members << escaped(m.zoneNames[size_t(z - 1)]);
        }
        out += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                   .arg(g)
                   .arg(escaped(m.groupNames[size_t(g - 1)]),
                        members.isEmpty() ? QStringLiteral("<span class=\"muted\">none</span>")
                                          : members.join(QStringLiteral(", ")));
    }
    out += QStringLiteral("</table>\n");

    out += QStringLiteral("<h2 style=\"page-break-before: always\">EQ presets</h2>\n");
    for (int p = 1; p <= PresetCount; ++p)
        out += eqBlock(presetHeading(p), m.preset(p).bands, QStringLiteral("curve:preset%1").arg(p), curves);

    const NetworkSettings &n = m.network;
    out += QStringLiteral("<h2>Network and lockouts</h2>\n<table>");
    out += QStringLiteral("<tr><th>DHCP</th><td>%1</td></tr>").arg(onOff(n.dhcpEnabled));
    if (!n.dhcpEnabled) {
        out += QStringLiteral("<tr><th>IP address</th><td>%1</td></tr>").arg(escaped(n.ipText));
        out += QStringLiteral("<tr><th>Netmask</th><td>%1</td></tr>").arg(escaped(n.netmaskText));
        out += QStringLiteral("<tr><th>Gateway</th><td>%1</td></tr>").arg(escaped(n.gatewayText));
    }
    out += QStringLiteral("<tr><th>Front panel locked</th><td>%1</td></tr>")
               .arg(onOff(n.frontPanelLocked));
    out += QStringLiteral("<tr><th>IR locked</th><td>%1</td></tr>").arg(onOff(n.irLocked));
    out += QStringLiteral("<tr><th>Display brightness</th><td>%1</td></tr>").arg(n.displayLevel);
    out += QStringLiteral("</table>\n</body></html>\n");
    return out.toUtf8();
}

} // namespace kez
