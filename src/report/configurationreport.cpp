#include "configurationreport.h"

#include <QStringList>

namespace kez {

namespace {

constexpr int ZqMode = 1;

QString escaped(const QByteArray &name)
{
    return QString::fromLatin1(name).toHtmlEscaped();
}

const char *const DspModes[] = {"EQ/Tone Disabled", "ZQ Mode", "Preset Mode", "Tone Controls"};

QString dspMode(int mode)
{
    if (mode >= 0 && mode < 4)
        return QString::fromLatin1(DspModes[mode]);
    return mode < 0 ? QStringLiteral("none") : QString::number(mode);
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

const char Style[] = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; margin: 1.5cm; }
h1 { font-size: 16pt; margin-bottom: 0; }
h2 { font-size: 12pt; margin-top: 1.2em; border-bottom: 1px solid #888; }
table { border-collapse: collapse; margin: 0.4em 0; page-break-inside: auto; width: 100%; }
tr { page-break-inside: avoid; }
th, td { border: 1px solid #999; padding: 2px 6px; text-align: left; vertical-align: middle; }
th { background: #e8e8e8; }
.muted { color: #777; }
@media print { body { margin: 0; } h2 { page-break-after: avoid; } }
)";

} // namespace

ConfigurationReport::ConfigurationReport(const ConfigModel &model, QString title, QDate date)
    : m_model(model), m_title(std::move(title)), m_date(date)
{}

QList<int> ConfigurationReport::zonesWithCurves() const
{
    QList<int> zones;
    for (int z = 1; z <= std::min(m_model.zoneCount, MaxZones); ++z) {
        if (m_model.zone(z).present && m_model.zone(z).dspMode == ZqMode)
            zones << z;
    }
    return zones;
}

QList<QPointF> ConfigurationReport::curvePoints(const BandLevels &levels)
{
    QList<QPointF> points;
    for (int band = 0; band < BandCount; ++band) {
        const int level = std::clamp<int>(levels[size_t(band)], -10, 10);
        points << QPointF(8 + band * (CurveWidth - 16) / 9.0,
                          CurveHeight / 2.0 - level * (CurveHeight / 2.0 - 4) / 10.0);
    }
    return points;
}

QByteArray ConfigurationReport::curveSvg(const BandLevels &levels)
{
    QStringList points;
    for (const QPointF &point : curvePoints(levels))
        points << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\"><rect width=\"%1\" height=\"%2\" fill=\"#fafafa\" "
                          "stroke=\"#bbb\"/><line x1=\"0\" y1=\"%3\" x2=\"%1\" y2=\"%3\" "
                          "stroke=\"#bbb\" stroke-dasharray=\"3,3\"/><polyline fill=\"none\" "
                          "stroke=\"#1f4e79\" stroke-width=\"2\" points=\"%4\"/></svg>")
        .arg(CurveWidth)
        .arg(CurveHeight)
        .arg(CurveHeight / 2)
        .arg(points.join(u' '))
        .toUtf8();
}

QString ConfigurationReport::curve(const BandLevels &levels, const QString &resourceName,
                                   Curves curves) const
{
    if (curves == Curves::InlineSvg)
        return QString::fromUtf8(curveSvg(levels));
    // Sizes in a printed document are points: the drawing is a third smaller than on screen.
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
        .arg(resourceName)
        .arg(CurveWidth * 2 / 3)
        .arg(CurveHeight * 2 / 3);
}

QByteArray ConfigurationReport::html(Curves curves) const
{
    const ConfigModel &m = m_model;
    const int sources = std::clamp(m.sourceCount, 0, MaxSources);
    const int zones = std::clamp(m.zoneCount, 0, MaxZones);
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
           m_title.toHtmlEscaped() + QStringLiteral("</title><style>") +
           QString::fromLatin1(Style) + QStringLiteral("</style></head><body>\n");
    out += QStringLiteral("<h1>KEZ configuration: %1</h1>\n<p class=\"muted\">%2</p>\n")
               .arg(m_title.toHtmlEscaped(), m_date.toString(Qt::ISODate));

    out += QStringLiteral("<h2>Sources</h2>\n<table><tr><th>#</th><th>Name</th></tr>\n");
    for (int s = 1; s <= sources; ++s)
        out += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                   .arg(s)
                   .arg(escaped(m.sourceNames[size_t(s - 1)]));
    out += QStringLiteral("</table>\n");

    out += QStringLiteral(
        "<h2>Zones</h2>\n<table width=\"100%\"><tr><th>#</th><th>Name</th><th>Volume</th>"
        "<th>Balance</th><th>Bass</th><th>Treble</th><th>DSP mode</th>"
        "<th>System EQ</th><th>EQ curve</th></tr>\n");
    for (int z = 1; z <= zones; ++z) {
        const ZoneAudio &zone = m.zone(z);
        out += QStringLiteral("<tr><td>%1</td><td>%2</td>")
                   .arg(z)
                   .arg(escaped(m.zoneNames[size_t(z - 1)]));
        if (!zone.present) {
            out +=
                QStringLiteral("<td colspan=\"7\" class=\"muted\">no audio settings</td></tr>\n");
            continue;
        }
        const QString systemEq = zone.systemEq > 0 && zone.systemEq <= PresetCount
                                     ? escaped(m.preset(zone.systemEq).name)
                                     : QStringLiteral("none");
        out += QStringLiteral("<td>%1 dB</td><td>%2</td><td>%3 dB</td><td>%4 dB</td><td>%5</td>"
                              "<td>%6</td><td>%7</td></tr>\n")
                   .arg(zone.volume)
                   .arg(balance(zone.balance))
                   .arg(-zone.bass)
                   .arg(-zone.treble)
                   .arg(dspMode(zone.dspMode), systemEq,
                        zone.dspMode == ZqMode
                            ? curve(zone.bands, QStringLiteral("curve:zone%1").arg(z), curves)
                            : QString());
    }
    out += QStringLiteral("</table>\n");

    out += QStringLiteral("<h2>Favorites</h2>\n<table><tr><th>Zone</th>");
    for (int f = 1; f <= FavoriteCount; ++f)
        out += QStringLiteral("<th>%1</th>").arg(escaped(m.favoriteNames[size_t(f - 1)]));
    out += QStringLiteral("</tr>\n");
    for (int z = 1; z <= zones; ++z) {
        out += QStringLiteral("<tr><td>%1</td>").arg(escaped(m.zoneNames[size_t(z - 1)]));
        for (int f = 1; f <= FavoriteCount; ++f) {
            QStringList routed;
            for (int s = 1; s <= sources; ++s) {
                if (m.route(f, s, z) == AudioRoute)
                    routed << escaped(m.sourceNames[size_t(s - 1)]);
            }
            out += QStringLiteral("<td>%1</td>")
                       .arg(routed.isEmpty() ? QStringLiteral("<span class=\"muted\">no "
                                                              "connection</span>")
                                             : routed.join(QStringLiteral(", ")));
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n");

    out +=
        QStringLiteral("<h2>Groups</h2>\n<table><tr><th>#</th><th>Name</th><th>Zones</th></tr>\n");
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

    out += QStringLiteral("<h2>EQ presets</h2>\n<table><tr><th>#</th><th>Name</th><th>Bands "
                          "(dB)</th><th>Curve</th></tr>\n");
    for (int p = 1; p <= PresetCount; ++p) {
        const EqPreset &preset = m.preset(p);
        QStringList levels;
        for (int level : preset.bands)
            levels << QString::number(level);
        out += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                   .arg(p)
                   .arg(escaped(preset.name), levels.join(QStringLiteral(" ")),
                        curve(preset.bands, QStringLiteral("curve:preset%1").arg(p), curves));
    }
    out += QStringLiteral("</table>\n");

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
