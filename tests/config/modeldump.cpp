#include "modeldump.h"

using namespace kez;

namespace {

QByteArray num(int n)
{
    return QByteArray::number(n);
}

QByteArray bands(const BandLevels &levels)
{
    QByteArray text;
    for (auto level : levels)
        text += ' ' + num(level);
    return text;
}

} // namespace

QByteArrayList dumpModel(const ConfigModel &model)
{
    QByteArrayList out;
    out << "ZoneCount " + num(model.ZoneCount) << "SourceCount " + num(model.SourceCount)
        << "Current " + num(model.CurrentZone) + ' ' + num(model.CurrentFavorite) + ' ' +
               num(model.CurrentPreset);
    for (int z = 1; z <= MaxZones; ++z) {
        const ZoneAudioRec &zone = model.zone(z);
        const QByteArray head = "zone " + num(z) + ' ';
        out << head + "Present " + num(zone.Present) << head + "Bands" + bands(zone.Bands)
            << head + "Bass " + num(zone.Bass) << head + "Treble " + num(zone.Treble)
            << head + "Volume " + num(zone.Volume) << head + "Balance " + num(zone.Balance)
            << head + "DspMode " + num(zone.DspMode) << head + "SystemEq " + num(zone.SystemEq)
            << head + "Name " + model.ZoneNames[z - 1]
            << head + "SourceName " + model.SourceNames[z - 1];
    }
    for (int p = 1; p <= PresetCount; ++p) {
        out << "preset " + num(p) + " Bands" + bands(model.preset(p).Bands)
            << "preset " + num(p) + " Name " + model.preset(p).Name
            << "favorite " + num(p) + " Name " + model.FavoriteNames[p - 1]
            << "group " + num(p) + " Name " + model.GroupNames[p - 1];
    }
    for (int f = 1; f <= FavoriteCount; ++f)
        for (int s = 1; s <= MaxSources; ++s)
            for (int z = 1; z <= MaxZones; ++z)
                if (model.route(f, s, z) != NoRoute)
                    out << "route f" + num(f) + " s" + num(s) + " z" + num(z) + ' ' +
                               model.route(f, s, z);
    for (int g = 1; g <= GroupCount; ++g)
        for (int z = 1; z <= MaxZones; ++z)
            if (model.isMember(g, z))
                out << "member g" + num(g) + " z" + num(z);
    const NetworkSettings &n = model.Network;
    out << "Dhcp " + num(n.DhcpEnabled) << "Ip " + n.IpText << "Netmask " + n.NetmaskText
        << "Gateway " + n.GatewayText << "FrontPanelLocked " + num(n.FrontPanelLocked)
        << "IrLocked " + num(n.IrLocked) << "DisplayLevel " + num(n.DisplayLevel)
        << "DisplayLevelRead " + num(n.DisplayLevelRead);
    return out;
}
