// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configdocument.h"
#include "linkfrontend.h"

#include "config/configmodel.h"

#include <QByteArrayList>
#include <QList>
#include <QStringList>

#include <optional>

namespace kez {

/// What the window works out and asks before it sends a configuration to a unit.

/// Why the unit, holding `held`, cannot be made to hold `mine` in steps: "Send Mine" is not
/// offered, and an Export replaces it all at once. Empty when it can.
QString cannotRampFrom(const ConfigModel &mine, const ConfigModel &held);

/// What going live asks when this window, holding `mine`, and the unit `unitName`, holding
/// `held`, differ in `differences`.
LinkFrontEnd::LiveQuestion liveQuestion(const ConfigModel &mine, const ConfigModel &held,
                                        const QList<SettingDifference> &differences,
                                        const QString &unitName);

/// What an Export of `sent`, written as `lines`, sends to a unit, round by round: where the
/// unit was read (`unitLastRead`), the levels that rise go up first in the rounds "Send
/// Mine" would send; the whole configuration follows, as ever.
QList<QByteArrayList> exportRounds(const std::optional<ConfigModel> &unitLastRead,
                                   const ConfigModel &sent, const QByteArrayList &lines);

/// The question before an Export of `document` in `rounds` replaces the configuration of
/// the unit `unitName`, with what the user should know first.
QString exportQuestion(const ConfigDocument &document, const QList<QByteArrayList> &rounds,
                       bool unitWasRead, const QString &unitName);

/// The values a unit would be sent outside their ranges, ten named, and what "Limit and
/// Send" does about them.
QString outOfRangeText(const QStringList &outOfRange);

} // namespace kez
