// SPDX-License-Identifier: GPL-3.0-or-later
#include "configjson.h"

#include "dspmode.h"

#include <QJsonArray>

#include <algorithm>

namespace kez {

namespace {

// Builds the JSON form of a whole model and of a list of differences. Both take their section and
// field keys from the same two functions, so a renamed key changes in both at once. The values of
// a difference go through as they are, while those of a model are converted here: bass and treble
// change sign, and text becomes Latin-1 strings. The counts are brought within bounds before they
// index an array, so a model fresh from a reset gives empty source and zone lists.
QJsonArray numbers(const BandLevels &gains)
{
    QJsonArray list;
    for (const int gain : gains)
        list.append(gain);
    return list;
}

// The common start of an item's object, to which the callers add its other fields. The number
// counts from 1, while the name comes from an array counted from 0.
QJsonObject numbered(int number, const QByteArray &name)
{
    return {{QStringLiteral("number"), number},
            {fieldKey(SettingField::Name), QString::fromLatin1(name)}};
}

/// The key of a field's element in a difference: the band, or the zone of a route or a
/// group's member.
QString indexKey(SettingField field)
{
    return field == SettingField::Bands ? QStringLiteral("band") : QStringLiteral("zone");
}

} // namespace

// The unit's own settings have no key and leave the switch for the empty string, which
// differencesJson turns into null. Without a default case, a compiler can warn when a new section
// is not handled here.
QString sectionKey(SettingSection section)
{
    switch (section) {
    case SettingSection::Unit:
        break;
    case SettingSection::Network:
        return QStringLiteral("network");
    case SettingSection::Sources:
        return QStringLiteral("sources");
    case SettingSection::Zones:
        return QStringLiteral("zones");
    case SettingSection::Favorites:
        return QStringLiteral("favorites");
    case SettingSection::Groups:
        return QStringLiteral("groups");
    case SettingSection::Presets:
        return QStringLiteral("presets");
    }
    return {};
}

QString fieldKey(SettingField field)
{
    switch (field) {
    case SettingField::DisplayLevel:
        return QStringLiteral("display_level");
    case SettingField::FrontPanelLocked:
        return QStringLiteral("front_panel_locked");
    case SettingField::IrLocked:
        return QStringLiteral("ir_locked");
    case SettingField::Dhcp:
        return QStringLiteral("dhcp");
    case SettingField::Address:
        return QStringLiteral("address");
    case SettingField::Netmask:
        return QStringLiteral("netmask");
    case SettingField::Gateway:
        return QStringLiteral("gateway");
    case SettingField::Count:
        return QStringLiteral("count");
    case SettingField::Name:
        return QStringLiteral("name");
    case SettingField::Audio:
        return QStringLiteral("audio");
    case SettingField::Volume:
        return QStringLiteral("volume");
    case SettingField::Bands:
        return QStringLiteral("bands");
    case SettingField::Balance:
        return QStringLiteral("balance");
    case SettingField::Bass:
        return QStringLiteral("bass");
    case SettingField::Treble:
        return QStringLiteral("treble");
    case SettingField::SystemEq:
        return QStringLiteral("system_eq");
    case SettingField::DspMode:
        return QStringLiteral("dsp_mode");
    case SettingField::Routes:
        return QStringLiteral("routes");
    case SettingField::Members:
        // The same word as the key of the zones section. The two do not clash, since this one
        // stands inside a group's object and the other at the top.
        return QStringLiteral("zones");
    }
    return {};
}

QJsonArray differencesJson(const QList<SettingDifference> &differences)
{
    QJsonArray list;
    for (const SettingDifference &difference : differences) {
        const QString section = sectionKey(difference.section);
        // A missing section or number is written as null and not left out, so scripts find these
        // five keys in every entry. A change of DHCP, for instance, has the section "network", the
        // number null and the field "dhcp".
        QJsonObject entry{
            {QStringLiteral("section"), section.isEmpty() ? QJsonValue() : QJsonValue(section)},
            {QStringLiteral("number"),
             difference.number > 0 ? QJsonValue(difference.number) : QJsonValue()},
            {QStringLiteral("field"), fieldKey(difference.field)},
            {QStringLiteral("before"), difference.before},
            {QStringLiteral("after"), difference.after},
        };
        // Bands and zones count from 1, so an index of 0 means that the field has no element and
        // the entry gets no such key. Band 2 of zone 3 gives the number 3 and the band 2.
        if (difference.index > 0)
            entry.insert(indexKey(difference.field), difference.index);
        list.append(entry);
    }
    return list;
}

QJsonObject configurationJson(const ConfigModel &model)
{
    // A count is -1 after a reset, which becomes 0 here; the upper bound keeps the loops within
    // the arrays.
    const int sourceCount = std::clamp(model.sourceCount, 0, MaxSources);
    const int zoneCount = std::clamp(model.zoneCount, 0, MaxZones);
    QJsonArray sources;
    for (int s = 1; s <= sourceCount; ++s)
        sources.append(numbered(s, model.sourceNames[size_t(s - 1)]));

    QJsonArray zones;
    for (int z = 1; z <= zoneCount; ++z) {
        QJsonObject zone = numbered(z, model.zoneNames[size_t(z - 1)]);
        // Bass and treble are held as minus their dB figure and are negated below: a held -6 comes
        // out as 6. Volume, balance and bands go out as held.
        const ZoneAudio &audio = model.zone(z);
        // Inserts the key even without audio settings, with null as its value, so every zone has
        // the same keys. It writes to the local object, so all calls must come before the append,
        // which stores a copy.
        const auto set = [&zone, &audio](SettingField field, const QJsonValue &value) {
            zone.insert(fieldKey(field), audio.present ? value : QJsonValue());
        };
        set(SettingField::Volume, audio.volume);
        set(SettingField::Balance, audio.balance);
        set(SettingField::Bass, -audio.bass);
        set(SettingField::Treble, -audio.treble);
        set(SettingField::Bands, numbers(audio.bands));
        set(SettingField::DspMode, dspModeText(audio.dspMode));
        set(SettingField::SystemEq, audio.systemEq);
        zones.append(zone);
    }

    QJsonArray favorites;
    for (int f = 1; f <= FavoriteCount; ++f) {
        QJsonArray routes;
        // Routes are listed by source, each with its zones, the other way round from a difference,
        // which gives the sources of one zone. Source 2 playing in zones 1 and 3 becomes one
        // object with the source 2 and the zones 1 and 3.
        for (int s = 1; s <= sourceCount; ++s) {
            QJsonArray routed;
            for (int z = 1; z <= zoneCount; ++z) {
                if (model.route(f, s, z) == AudioRoute)
                    routed.append(z);
            }
            // A source that reaches no zone is left out, so a favorite without routes has an empty
            // array.
            if (!routed.isEmpty())
                routes.append(
                    QJsonObject{{QStringLiteral("source"), s}, {QStringLiteral("zones"), routed}});
        }
        QJsonObject favorite = numbered(f, model.favoriteNames[size_t(f - 1)]);
        favorite.insert(fieldKey(SettingField::Routes), routes);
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
        group.insert(fieldKey(SettingField::Members), members);
        groups.append(group);
    }

    QJsonArray presets;
    for (int p = 1; p <= PresetCount; ++p) {
        QJsonObject preset = numbered(p, model.preset(p).name);
        preset.insert(fieldKey(SettingField::Bands), numbers(model.preset(p).bands));
        presets.append(preset);
    }

    // The lockouts and the display level are held with the network settings but go to the top of
    // the object. The addresses are given as held even with DHCP on, where a difference has null.
    const NetworkSettings &n = model.network;
    return {
        {QStringLiteral("model"), unitModelName(model)},
        {sectionKey(SettingSection::Sources), sources},
        {sectionKey(SettingSection::Zones), zones},
        {sectionKey(SettingSection::Favorites), favorites},
        {sectionKey(SettingSection::Groups), groups},
        {sectionKey(SettingSection::Presets), presets},
        {sectionKey(SettingSection::Network),
         QJsonObject{{fieldKey(SettingField::Dhcp), n.dhcpEnabled},
                     {fieldKey(SettingField::Address), QString::fromLatin1(n.ipText)},
                     {fieldKey(SettingField::Netmask), QString::fromLatin1(n.netmaskText)},
                     {fieldKey(SettingField::Gateway), QString::fromLatin1(n.gatewayText)}}},
        {fieldKey(SettingField::FrontPanelLocked), n.frontPanelLocked},
        {fieldKey(SettingField::IrLocked), n.irLocked},
        {fieldKey(SettingField::DisplayLevel), n.displayLevel},
    };
}

} // namespace kez
