// SPDX-License-Identifier: GPL-3.0-or-later
#include "configjson.h"

#include "dspmode.h"

#include <QJsonArray>
#include <QRegularExpression>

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

/// A value of a difference as JSON: the words configdiff writes, typed.
QJsonValue differenceValue(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    if (number.match(text).hasMatch())
        return text.toInt();
    if (text == QLatin1String("on") || text == QLatin1String("off"))
        return text == QLatin1String("on");
    if (text == QLatin1String("(none)"))
        return QJsonValue::Null;
    return text;
}

} // namespace

QJsonArray differencesJson(const QList<SettingDifference> &differences)
{
    // "zone 3 band 4", "favorite 2, zone 4", "group 5" (a member): an item and its field.
    static const QRegularExpression item(
        QStringLiteral("^(source|zone|favorite|group|preset) (\\d+),? ?(.*)$"));
    QJsonArray list;
    for (const SettingDifference &difference : differences) {
        QJsonObject entry;
        const QRegularExpressionMatch match = item.match(difference.setting);
        if (match.hasMatch()) {
            entry.insert(QStringLiteral("section"), match.captured(1));
            entry.insert(QStringLiteral("number"), match.captured(2).toInt());
            entry.insert(QStringLiteral("field"), match.captured(3));
        } else {
            entry.insert(QStringLiteral("section"), QStringLiteral("system"));
            entry.insert(QStringLiteral("number"), 0);
            entry.insert(QStringLiteral("field"), difference.setting);
        }
        if (difference.membership) { // before names the zone; after says added or removed
            const bool added = difference.after == QLatin1String("added");
            entry.insert(QStringLiteral("field"), difference.before);
            entry.insert(QStringLiteral("before"), !added);
            entry.insert(QStringLiteral("after"), added);
        } else {
            entry.insert(QStringLiteral("before"), differenceValue(difference.before));
            entry.insert(QStringLiteral("after"), differenceValue(difference.after));
        }
        list.append(entry);
    }
    return list;
}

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
