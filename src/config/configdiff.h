// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kez {

/// One setting that two configurations hold differently.
struct SettingDifference
{
    QString setting; ///< "zone 3 name", "favorite 2, zone 4", "group 5"
    QString before;  ///< the value in the first configuration, in words
    QString after;   ///< and in the second
    /// A group's member: `before` names the zone, `after` says "added" or "removed".
    bool membership = false;
    /// When the first configuration does not set this at all (the audio of a zone it holds
    /// no audio settings for), so that sending it leaves what the second holds: what it is,
    /// as in "zone 2's audio settings"; else empty.
    QString notSetByFirst;

    /// The difference as one line: `zone 3 name: "Den" -> "Study"`, or for a group's
    /// members `group 5: zone 6 added`.
    QString text() const;

    friend bool operator==(const SettingDifference &, const SettingDifference &) = default;
};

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

} // namespace kez
