// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingedit.h"

namespace kez {

namespace {

// The edit must hold an int: std::get throws std::bad_variant_access for any other alternative.
// low8() then narrows it to the eight bits that the zone values are passed on in.
std::int8_t number(const SettingEdit &edit)
{
    return low8(std::get<int>(edit.value));
}

} // namespace

// The setting decides which alternative of the value is read, so whoever builds an edit must pair
// the two correctly; a mismatch throws before anything is stored. `hold` and `by` play no part
// here. The switch has no default, which lets a compiler warn when a new Setting is not handled.
void applySettingEdit(ConfigModel &model, const SettingEdit &edit)
{
    using Setting = SettingEdit::Setting;
    const int item = edit.item;
    switch (edit.setting) {
    case Setting::ZoneBands:
        model.zone(item).bands = std::get<BandLevels>(edit.value);
        break;
    case Setting::ZoneBass:
        model.zone(item).bass = number(edit);
        break;
    case Setting::ZoneTreble:
        model.zone(item).treble = number(edit);
        break;
    case Setting::ZoneVolume:
        model.zone(item).volume = number(edit);
        break;
    case Setting::ZoneBalance:
        model.zone(item).balance = number(edit);
        break;
    case Setting::ZoneDspMode:
        model.zone(item).dspMode = number(edit);
        break;
    case Setting::ZoneSystemEq:
        model.zone(item).systemEq = number(edit);
        break;
    case Setting::PresetBands:
        model.preset(item).bands = std::get<BandLevels>(edit.value);
        break;
    case Setting::PresetName:
        model.preset(item).name = std::get<QByteArray>(edit.value);
        break;
    case Setting::SourceName:
        // Items count from 1 and this array from 0, so source 1 is stored at index 0. Nothing
        // checks the range here: `item` must be at least 1 and within the array. The same holds
        // for the other arrays below.
        model.sourceNames[item - 1] = std::get<QByteArray>(edit.value);
        break;
    case Setting::ZoneName:
        model.zoneNames[item - 1] = std::get<QByteArray>(edit.value);
        break;
    case Setting::FavoriteName:
        model.favoriteNames[item - 1] = std::get<QByteArray>(edit.value);
        break;
    case Setting::GroupName:
        model.groupNames[item - 1] = std::get<QByteArray>(edit.value);
        break;
    case Setting::FavoriteRoutes:
        // The whole routing of the favorite is replaced, so the edit must carry the routes that
        // did not change as well.
        model.favoriteRoutes[item - 1] = std::get<FavoriteRouting>(edit.value);
        break;
    case Setting::GroupMember:
        model.setMember(item, edit.index, std::get<int>(edit.value) != 0);
        break;
    case Setting::Dhcp:
        model.network.dhcpEnabled = std::get<int>(edit.value) != 0;
        break;
    case Setting::IpAddress:
        // The text is stored as it comes, without a check that it is an address; exportQuestion()
        // points out unusable ones before an export.
        model.network.ipText = std::get<QByteArray>(edit.value);
        break;
    case Setting::Netmask:
        model.network.netmaskText = std::get<QByteArray>(edit.value);
        break;
    case Setting::Gateway:
        model.network.gatewayText = std::get<QByteArray>(edit.value);
        break;
    case Setting::FrontPanelLock:
        model.network.frontPanelLocked = std::get<int>(edit.value) != 0;
        break;
    case Setting::IrLock:
        model.network.irLocked = std::get<int>(edit.value) != 0;
        break;
    case Setting::DisplayLevel:
        model.network.displayLevel = std::get<int>(edit.value);
        break;
    }
}

} // namespace kez
