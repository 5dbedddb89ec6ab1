// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configdiff.h"
#include "configmodel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kez {

/// A configuration as one JSON object for scripts and home-automation setups: the model,
/// sources, zones (their audio as the window shows it, in dB; null for a zone without audio
/// settings), favorites with their routes, groups with their zones, presets, the network
/// and the lockouts. Keys are in snake_case; names are read as Latin-1, so any bytes they
/// hold make valid JSON.
QJsonObject configurationJson(const ConfigModel &model);

/// Differences as scripts read them, one object each: the section ("zone", "source",
/// "favorite", "group", "preset", or "system" for the unit's own settings), the item's
/// number (0 for the system), the field ("name", "band 4", "zone 6" for a route or a
/// group's member) and the values before and after: numbers as numbers, names without
/// their quotes, on and off and a group's membership as true and false, nothing as null.
QJsonArray differencesJson(const QList<SettingDifference> &differences);

} // namespace kez
