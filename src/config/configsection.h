// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace kez {

/// The sections of a configuration text. The writer writes them in WrittenOrder, and the
/// comparison lists differences in the same order.
enum class ConfigSection
{
    System,  ///< display, network, lockouts
    Presets, ///< each EQ preset's name and bands
    SourceNames,
    Zones, ///< each zone's name and audio
    GroupMembers,
    FavoriteRoutes,
    FavoriteNames,
    GroupNames,
};

inline constexpr std::array WrittenOrder{
    ConfigSection::System,        ConfigSection::Presets,      ConfigSection::SourceNames,
    ConfigSection::Zones,         ConfigSection::GroupMembers, ConfigSection::FavoriteRoutes,
    ConfigSection::FavoriteNames, ConfigSection::GroupNames,
};

} // namespace kez
