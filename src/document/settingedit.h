// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace kez {

/// The routes of one favorite, indexed [source][zone] from 0.
using FavoriteRouting = FavoriteRoutesTable::value_type;

/// One edit a user made on a page: which setting, of which item, and its new value, with
/// the page's store rules already applied (a slider's range, -1 for a list with nothing
/// chosen, a band's gain rather than its slider position).
struct SettingEdit
{
    enum class Setting
    {
        ZoneBands, ///< all ten, as a slider or a quick EQ preset leaves them
        ZoneBass,
        ZoneTreble,
        ZoneVolume,
        ZoneBalance,
        ZoneDspMode,
        ZoneSystemEq,
        PresetBands,
        PresetName,
        SourceName,
        ZoneName,
        FavoriteName,
        GroupName,
        FavoriteRoutes,
        GroupMember, ///< `index` is the zone
        Dhcp,
        IpAddress,
        Netmask,
        Gateway,
        FrontPanelLock,
        IrLock,
        DisplayLevel,
    };

    /// Whether the control that made the edit is still held: the edits of one drag, or of
    /// one name being typed, make one step of the history.
    enum class Hold
    {
        Released, ///< the edit is complete
        Held,     ///< a slider being dragged: the unit may follow it already
        Typing,   ///< a text still being typed: it counts once its editor closes
    };

    using Value = std::variant<int, QByteArray, BandLevels, FavoriteRouting>;

    Setting setting;
    int item = 0;  ///< the zone, preset, source, favorite or group, from 1; 0 for the network
    int index = 0; ///< the zone of a group membership; else 0
    Value value;
    Hold hold = Hold::Released;
    /// Who made the edit when not the window's user ("phone"): its step is named after them,
    /// and the pages move to the item it changed.
    QString by = {};

    /// Whether both edits change the same setting of the same item, made by the same hand.
    bool sameSettingAs(const SettingEdit &other) const
    {
        return setting == other.setting && item == other.item && index == other.index &&
               by == other.by;
    }
};

/// Stores the edit's value into the model.
void applySettingEdit(ConfigModel &model, const SettingEdit &edit);

} // namespace kez
