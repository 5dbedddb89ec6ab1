#include "configwriter.h"

#include <algorithm>

namespace kez {

namespace {

/// Builds one command line from text and numbers: line("[VO", 1, "R", -12, "]").
class LineBuilder
{
public:
    LineBuilder &operator<<(const char *text)
    {
        m_line.append(text);
        return *this;
    }
    LineBuilder &operator<<(const QByteArray &text)
    {
        m_line.append(text);
        return *this;
    }
    LineBuilder &operator<<(int number)
    {
        m_line.append(QByteArray::number(number));
        return *this;
    }
    QByteArray take() { return std::move(m_line); }

private:
    QByteArray m_line;
};

/// A source, zone, favorite or group name as written: at most 16 bytes, a blank if empty,
/// between double quotes.
QByteArray quotedShortName(const QByteArray &name)
{
    const QByteArray shortName = name.isEmpty() ? QByteArray(" ") : name.left(NameLength);
    return '"' + shortName + '"';
}

template<typename... Parts> QByteArray line(const Parts &...parts)
{
    LineBuilder builder;
    (builder << ... << parts);
    return builder.take();
}

void writeSystemSettings(const NetworkSettings &network, QByteArrayList &out)
{
    out << line("[SD", network.DisplayLevel, "]");
    if (network.DhcpEnabled) {
        out << QByteArray("[DHCP1]");
    } else {
        out << QByteArray("[DHCP0]");
        out << line("[IP", network.IpText, "]");
        out << line("[NM", network.NetmaskText, "]");
        out << line("[GW", network.GatewayText, "]");
    }
    out << QByteArray(network.FrontPanelLocked ? "[FPL1]" : "[FPL0]");
    out << QByteArray(network.IrLocked ? "[IRL1]" : "[IRL0]");
}

void writePresets(const ConfigModel &model, QByteArrayList &out)
{
    for (int p = 1; p <= PresetCount; ++p) {
        const EQPresetsRec &preset = model.preset(p);
        out << line("[NEP", p, "\"", preset.Name, "\"]");
        for (int b = 1; b <= BandCount; ++b)
            out << line("[EP", p, "B", b, "L", int(preset.Bands[b - 1]), "]");
    }
}

void writeZoneAudio(int z, const ZoneAudioRec &zone, QByteArrayList &out)
{
    out << line("[VO", z, "R", int(zone.Volume), "]");
    for (int b = 1; b <= BandCount; ++b)
        out << line("[EO", z, "B", b, "L", int(zone.Bands[b - 1]), "]");
    if (zone.Balance < 0)
        out << line("[BO", z, "L", -int(zone.Balance), "]");
    else
        out << line("[BO", z, "R", int(zone.Balance), "]");
    out << line("[TO", z, "B", -int(zone.Bass), "T", -int(zone.Treble), "]");
    if (zone.SystemEq > 0)
        out << line("[EO", z, "P", int(zone.SystemEq), "]");
    if (zone.DspMode >= 0)
        out << line("[EO", z, "M", int(zone.DspMode), "]");
}

} // namespace

QByteArrayList WriteConfiguration(const ConfigModel &model)
{
    const int zoneCount = std::min(model.ZoneCount, MaxZones);
    const int sourceCount = std::min(model.SourceCount, MaxSources);

    QByteArrayList out;
    out.reserve(400);
    writeSystemSettings(model.Network, out);
    writePresets(model, out);
    out << QByteArray();

    for (int s = 1; s <= sourceCount; ++s)
        out << line("[NI", s, quotedShortName(model.SourceNames[s - 1]), "]");

    for (int z = 1; z <= zoneCount; ++z) {
        out << QByteArray();
        out << line("[NO", z, quotedShortName(model.ZoneNames[z - 1]), "]");
        if (model.zone(z).Present)
            writeZoneAudio(z, model.zone(z), out);
    }

    out << QByteArray("[GAR]");
    for (int z = 1; z <= zoneCount; ++z) {
        for (int g = 1; g <= GroupCount; ++g) {
            if (model.isMember(g, z))
                out << line("[G", g, "AO", z, "]");
        }
    }
    out << QByteArray();

    out << QByteArray("[FAR]");
    for (int f = 1; f <= FavoriteCount; ++f) {
        for (int z = 1; z <= zoneCount; ++z) {
            for (int s = 1; s <= sourceCount; ++s) {
                if (model.route(f, s, z) == AudioRoute)
                    out << line("[F", f, "AO", z, "I", s, "]");
            }
        }
    }
    for (int f = 1; f <= FavoriteCount; ++f)
        out << line("[NF", f, quotedShortName(model.FavoriteNames[f - 1]), "]");
    for (int g = 1; g <= GroupCount; ++g)
        out << line("[NG", g, quotedShortName(model.GroupNames[g - 1]), "]");
    return out;
}

QByteArray joinKezLines(const QByteArrayList &lines)
{
    qsizetype size = 0;
    for (const QByteArray &line : lines)
        size += line.size() + 2;
    QByteArray text;
    text.reserve(size);
    for (const QByteArray &line : lines)
        text.append(line).append("\r\n");
    return text;
}

} // namespace kez
