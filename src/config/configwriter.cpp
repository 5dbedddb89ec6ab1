#include "configwriter.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace kez {

namespace {

/// Builds one command line from text and numbers in a local buffer, so that a line costs
/// one allocation: line("[VO", 1, "R", -12, "]").
class LineBuilder
{
public:
    void add(QByteArrayView text) { m_buffer.append(text.data(), text.size()); }
    void add(const char *text) { add(QByteArrayView(text)); }
    void add(int number)
    {
        char digits[12];
        const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
        m_buffer.append(digits, result.ptr - digits);
    }
    QByteArray take() const { return QByteArray(m_buffer.data(), m_buffer.size()); }

private:
    QVarLengthArray<char, 64> m_buffer;
};

/// A source, zone, favorite or group name as written: at most 16 bytes, a blank if empty.
QByteArrayView shortName(const QByteArray &name)
{
    if (name.isEmpty())
        return " ";
    return QByteArrayView(name).first(std::min<qsizetype>(name.size(), NameLength));
}

template<typename... Parts> QByteArray line(const Parts &...parts)
{
    LineBuilder builder;
    (builder.add(parts), ...);
    return builder.take();
}

/// A name command such as [NI1"Tuner"].
QByteArray nameLine(const char *keyword, int number, const QByteArray &name)
{
    return line(keyword, number, "\"", shortName(name), "\"]");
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
        out << nameLine("[NI", s, model.SourceNames[s - 1]);

    for (int z = 1; z <= zoneCount; ++z) {
        out << QByteArray();
        out << nameLine("[NO", z, model.ZoneNames[z - 1]);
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
        out << nameLine("[NF", f, model.FavoriteNames[f - 1]);
    for (int g = 1; g <= GroupCount; ++g)
        out << nameLine("[NG", g, model.GroupNames[g - 1]);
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
