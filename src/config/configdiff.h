// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace kez {

/// The part of a configuration a setting belongs to.
enum class SettingSection
{
    Unit, ///< the unit's own: the display and the lockouts
    Network,
    Sources,
    Zones,
    Favorites,
    Groups,
    Presets,
};

/// Which setting of its section.
enum class SettingField
{
    DisplayLevel,
    FrontPanelLocked,
    IrLocked,
    Dhcp,
    Address,
    Netmask,
    Gateway,
    Count, ///< of sources or zones
    Name,
    Audio, ///< whether a zone has audio settings at all
    Volume,
    Bands, ///< one band, the difference's index
    Balance,
    Bass,
    Treble,
    SystemEq,
    DspMode,
    Routes,  ///< a favorite's sources for one zone, the difference's index
    Members, ///< a group's member: whether the zone, the difference's index, is one
};

/// One setting that two configurations hold differently, and its values in each. A value
/// is a number (gains in dB as the window shows them), a name or text (a DSP mode, an
/// address), true or false, a route's sources as an array of their numbers, or null where
/// the configuration holds none: the name of a source or zone past its count, an address
/// while DHCP is on.
struct SettingDifference
{
    SettingSection section = SettingSection::Unit;
    int number = 0; ///< the source, zone, favorite, group or preset; 0 for the others
    SettingField field = SettingField::Name;
    int index = 0; ///< the band of Bands; the zone of Routes and Members; else 0
    QJsonValue before;
    QJsonValue after;
    /// When the first configuration does not set this at all (the audio of a zone it holds
    /// no audio settings for), so that sending it leaves what the second holds: what it is,
    /// as in "zone 2's audio settings"; else empty.
    QString notSetByFirst;

    /// The item in words, "zone 3", "favorite 2"; empty for the unit's own settings, the
    /// network and the counts.
    QString item() const;
    /// The setting in words: "zone 3 name", "favorite 2, zone 4", "group 5" (a member).
    QString setting() const;
    /// The difference as one line for people: `zone 3 name: "Den" -> "Study"`, or for a
    /// group's members `group 5: zone 6 added`.
    QString text() const;

    friend bool operator==(const SettingDifference &, const SettingDifference &) = default;
};

/// What a change of `differences` (one or more) is called, as the edit history names its
/// steps: the setting when one changed ("Zone 3 volume"), a favorite's routing, or the
/// settings of the first item changed ("Zone 1 settings").
QString changeName(const QList<SettingDifference> &differences);

/// Compares two configurations as the writer writes them, setting by setting: only what a
/// written text holds counts (the zones and sources within the counts, a zone's audio only
/// when it has any, the addresses only with DHCP off), so line order, letter case, line ends
/// and lines the reader does not handle make no difference. The differences come in the
/// writer's order.
QList<SettingDifference> compareConfigurations(const ConfigModel &before, const ConfigModel &after);

/// A unit read back after a configuration was sent to it: the settings it does not hold as
/// sent, and notes on those that sending cannot change, which the unit keeps ("the unit
/// keeps zone 2's audio settings, which this configuration does not set").
struct SentAndHeld
{
    QList<SettingDifference> differences;
    QStringList notes;
};
SentAndHeld compareSentWithHeld(const ConfigModel &sent, const ConfigModel &held);

/// What sending `wanted` to a unit that holds `held` changes there, from the unit's value
/// to the wanted one: every difference but the audio of the zones `wanted` holds none for,
/// which the unit keeps.
QList<SettingDifference> changesBySending(const ConfigModel &held, const ConfigModel &wanted);

} // namespace kez
