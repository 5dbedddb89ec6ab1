// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>

namespace kez {

constexpr int MaxZones = 16;
constexpr int MaxSources = 16;
constexpr int FavoriteCount = 10;
constexpr int GroupCount = 10;
constexpr int PresetCount = 10;
constexpr int BandCount = 10;
/// Names of sources, zones, favorites and groups are kept and written to this length.
constexpr int NameLength = 16;

using BandLevels = std::array<std::int8_t, BandCount>;

/// Keeps the low 8 bits as a two's-complement value, as every number of the model is held;
/// the argument is wide enough to hold the negation of any 32-bit number.
constexpr std::int8_t low8(std::int64_t value)
{
    return std::int8_t(std::uint8_t(std::uint64_t(value) & 0xFF));
}

/// One zone's audio settings. Every number is held by its low 8 bits.
struct ZoneAudio
{
    bool present = false; ///< set only by a DSP-mode command; only present zones are written
    BandLevels bands{};   ///< dB, as in the zone EQ command
    std::int8_t bass = 0; ///< minus the dB figure of the tone command
    std::int8_t treble = 0;
    std::int8_t volume = 0;
    std::int8_t balance = 0; ///< negative for left
    std::int8_t dspMode = 0; ///< -1: no mode chosen
    std::int8_t systemEq = 0;

    friend bool operator==(const ZoneAudio &, const ZoneAudio &) = default;
};

struct EqPreset
{
    BandLevels bands{};
    QByteArray name; ///< kept whole, no length limit

    friend bool operator==(const EqPreset &, const EqPreset &) = default;
};

struct NetworkSettings
{
    bool dhcpEnabled = false;
    QByteArray ipText = "IPAddress";
    QByteArray netmaskText = "Netmask";
    QByteArray gatewayText = "Gateway";
    bool frontPanelLocked = false;
    bool irLocked = false;
    int displayLevel = 0;             ///< 0 to 4
    std::int8_t displayLevelRead = 0; ///< as last read, not limited

    friend bool operator==(const NetworkSettings &, const NetworkSettings &) = default;
};

/// A route code of at most one character; '\0' is the empty code (no connection).
using RouteCode = char;
constexpr RouteCode NoRoute = '\0';
constexpr RouteCode AudioRoute = 'A';

/// Route codes indexed [favorite][source][zone], all counted from 0 here.
using FavoriteRoutesTable =
    std::array<std::array<std::array<RouteCode, MaxZones>, MaxSources>, FavoriteCount>;
/// Membership indexed [group][zone], counted from 0.
using GroupMembersTable = std::array<std::array<bool, MaxZones>, GroupCount>;

/// Everything known about one unit's configuration while it is open.
///
/// A plain value. Items are numbered from 1 in the command text and on the pages; the
/// arrays here are indexed from 0, and the accessors taking an item number do the shift.
struct ConfigModel
{
    std::array<ZoneAudio, MaxZones> zones{};
    std::array<EqPreset, PresetCount> presets{};
    FavoriteRoutesTable favoriteRoutes{};
    GroupMembersTable groupMembers{};
    std::array<QByteArray, MaxSources> sourceNames{};
    std::array<QByteArray, MaxZones> zoneNames{};
    std::array<QByteArray, FavoriteCount> favoriteNames{};
    std::array<QByteArray, GroupCount> groupNames{};
    NetworkSettings network{};

    int zoneCount = -1;   ///< highest zone named since the reset, at most 16; -1: none
    int sourceCount = -1; ///< likewise for sources
    int currentZone = 1;
    int currentFavorite = 1;
    int currentPreset = 1;

    /// The zones the configuration has, 0 to 16: zoneCount within its bounds.
    int zonesInUse() const { return std::clamp(zoneCount, 0, MaxZones); }
    ZoneAudio &zone(int zoneNumber) { return zones[zoneNumber - 1]; }
    const ZoneAudio &zone(int zoneNumber) const { return zones[zoneNumber - 1]; }
    EqPreset &preset(int presetNumber) { return presets[presetNumber - 1]; }
    const EqPreset &preset(int presetNumber) const { return presets[presetNumber - 1]; }
    RouteCode &route(int favorite, int source, int zoneNumber)
    {
        return favoriteRoutes[favorite - 1][source - 1][zoneNumber - 1];
    }
    RouteCode route(int favorite, int source, int zoneNumber) const
    {
        return favoriteRoutes[favorite - 1][source - 1][zoneNumber - 1];
    }
    bool isMember(int group, int zoneNumber) const
    {
        return groupMembers[group - 1][zoneNumber - 1];
    }
    void setMember(int group, int zoneNumber, bool member)
    {
        groupMembers[group - 1][zoneNumber - 1] = member;
    }

    friend bool operator==(const ConfigModel &, const ConfigModel &) = default;
};

/// The model as the program starts: the start values followed by one reset.
ConfigModel programStartModel();

/// The unit a configuration is for, by its zones: "KEZ-16" above eight, else "KEZ-8".
QString unitModelName(const ConfigModel &model);

/// The model half of the reset run at start, before every import and before a template:
/// counts -1, no routes, no members, zone audio cleared, favorite and group names empty,
/// current items 1. Source and zone names, the EQ presets and the network settings stay.
void resetConfiguration(ConfigModel &model);

} // namespace kez
