// SPDX-License-Identifier: GPL-3.0-or-later
#include "configjson.h"

#include "dspmode.h"

#include <QJsonArray>

#include <algorithm>

namespace kez {

namespace {

QJsonArray numbers(const BandLevels &gains)
{
    QJsonArray list;
    for (const int gain : gains)
        list.append(gain);
    return list;
}

QJsonObject numbered(int number, const QByteArray &name)
{
    return {{QStringLiteral("number"), number},
            {QStringLiteral("name"), QString::fromLatin1(name)}};
}

} // namespace

QJsonObject configurationJson(const ConfigModel &model)
{
    const int sourceCount = std::clamp(model.sourceCount, 0, MaxSources);
    const int zoneCount = std::clamp(model.zoneCount, 0, MaxZones);
    QJsonArray sources;
    for (int s = 1; s <= sourceCount; ++s)
        sources.append(numbered(s, model.sourceNames[size_t(s - 1)]));

    QJsonArray zones;
    for (int z = 1; z <= zoneCount; ++z) {
        QJsonObject zone = numbered(z, model.zoneNames[size_t(z - 1)]);
        const ZoneAudio &audio = model.zone(z);
        const auto set = [&zone, &audio](const char *key, const QJsonValue &value) {
            zone.insert(QLatin1String(key), audio.present ? value : QJsonValue());
        };
        set("volume", audio.volume);
        set("balance", audio.balance);
        set("bass", -audio.bass);
        set("treble", -audio.treble);
        set("bands", numbers(audio.bands));
        set("dsp_mode", dspModeText(audio.dspMode));
        set("system_eq", audio.systemEq);
        zones.append(zone);
    }

    QJsonArray favorites;
    for (int f = 1; f <= FavoriteCount; ++f) {
        QJsonArray routes;
        for (int s = 1; s <= sourceCount; ++s) {
            QJsonArray routed;
            for (int z = 1; z <= zoneCount; ++z) {
                if (model.route(f, s, z) == AudioRoute)
                    routed.append(z);
            }
            if (!routed.isEmpty())
                routes.append(
                    QJsonObject{{QStringLiteral("source"), s}, {QStringLiteral("zones"), routed}});
        }
        QJsonObject favorite = numbered(f, model.favoriteNames[size_t(f - 1)]);
        favorite.insert(QStringLiteral("routes"), routes);
        favorites.append(favorite);
    }

    QJsonArray groups;
    for (int g = 1; g <= GroupCount; ++g) {
        QJsonArray members;
        for (int z = 1; z <= zoneCount; ++z) {
            if (model.isMember(g, z))
                members.append(z);
        }
        QJsonObject group = numbered(g, model.groupNames[size_t(g - 1)]);
        group.insert(QStringLiteral("zones"), members);
        groups.append(group);
    }

    QJsonArray presets;
    for (int p = 1; p <= PresetCount; ++p) {
        QJsonObject preset = numbered(p, model.preset(p).name);
        preset.insert(QStringLiteral("bands"), numbers(model.preset(p).bands));
        presets.append(preset);
    }

    const NetworkSettings &n = model.network;
    return {
        {QStringLiteral("model"), unitModelName(model)},
        {QStringLiteral("sources"), sources},
        {QStringLiteral("zones"), zones},
        {QStringLiteral("favorites"), favorites},
        {QStringLiteral("groups"), groups},
        {QStringLiteral("presets"), presets},
        {QStringLiteral("network"),
         QJsonObject{{QStringLiteral("dhcp"), n.dhcpEnabled},
                     {QStringLiteral("address"), QString::fromLatin1(n.ipText)},
                     {QStringLiteral("netmask"), QString::fromLatin1(n.netmaskText)},
                     {QStringLiteral("gateway"), QString::fromLatin1(n.gatewayText)}}},
        {QStringLiteral("front_panel_locked"), n.frontPanelLocked},
        {QStringLiteral("ir_locked"), n.irLocked},
        {QStringLiteral("display_level"), n.displayLevel},
    };
}

} // namespace kez
