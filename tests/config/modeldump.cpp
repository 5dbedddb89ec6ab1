// SPDX-License-Identifier: GPL-3.0-or-later
#include "modeldump.h"

using namespace kez;

namespace {

// Turns a ConfigModel into labelled text lines for comparing two models. dumpModel goes through
// the zones, the presets with the names that share their numbers, the routes, the memberships and
// the network settings in a fixed order, and num and bands write the numbers. Routes and
// memberships get a line only when set, so an extra one in one model shifts the lines after it.
QByteArray num(int n)
{
    return QByteArray::number(n);
}

QByteArray bands(const BandLevels &levels)
{
    QByteArray text;
    // Each level brings its own leading blank, so the result follows a label such as "Bands"
    // directly. Going through num prints a level as a number.
    for (auto level : levels)
        text += ' ' + num(level);
    return text;
}

} // namespace

QByteArrayList dumpModel(const ConfigModel &model)
{
    QByteArrayList out;
    out << "ZoneCount " + num(model.zoneCount) << "SourceCount " + num(model.sourceCount)
        << "Current " + num(model.currentZone) + ' ' + num(model.currentFavorite) + ' ' +
               num(model.currentPreset);
    for (int z = 1; z <= MaxZones; ++z) {
        const ZoneAudio &zone = model.zone(z);
        const QByteArray head = "zone " + num(z) + ' ';
        out << head + "Present " + num(zone.present) << head + "Bands" + bands(zone.bands)
            << head + "Bass " + num(zone.bass) << head + "Treble " + num(zone.treble)
            << head + "Volume " + num(zone.volume) << head + "Balance " + num(zone.balance)
            << head + "DspMode " + num(zone.dspMode) << head + "SystemEq " + num(zone.systemEq)
            << head + "Name " + model.zoneNames[z - 1]
            << head + "SourceName " + model.sourceNames[z - 1];
    }
    // One loop serves three tables, so favoriteNames and groupNames must hold at least PresetCount
    // entries. Preset, favorite and group numbers start at 1, the name arrays at 0.
    for (int p = 1; p <= PresetCount; ++p) {
        out << "preset " + num(p) + " Bands" + bands(model.preset(p).bands)
            << "preset " + num(p) + " Name " + model.preset(p).name
            << "favorite " + num(p) + " Name " + model.favoriteNames[p - 1]
            << "group " + num(p) + " Name " + model.groupNames[p - 1];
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
    const NetworkSettings &n = model.network;
    out << "Dhcp " + num(n.dhcpEnabled) << "Ip " + n.ipText << "Netmask " + n.netmaskText
        << "Gateway " + n.gatewayText << "FrontPanelLocked " + num(n.frontPanelLocked)
        << "IrLocked " + num(n.irLocked) << "DisplayLevel " + num(n.displayLevel)
        << "DisplayLevelRead " + num(n.displayLevelRead);
    return out;
}
