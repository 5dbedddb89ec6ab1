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

/// Differences in the words of configurationJson, one object each: the "section" as its
/// key there ("zones", "network"; null for the unit's own settings at the top), the item's
/// "number" (null where the section has none), the "field" as its key there ("dsp_mode";
/// "count" for the number of sources or zones, "audio" for whether a zone has audio
/// settings at all) and the values "before" and "after" in the same forms. A field of a
/// nested thing names it: "band" for one of the "bands", "zone" for one of a favorite's
/// "routes" (the values: the sources routed to that zone) or of a group's "zones" (the
/// values: whether the zone is a member).
QJsonArray differencesJson(const QList<SettingDifference> &differences);

/// The key of a section in configurationJson; empty for the unit's own settings, which
/// stand at its top.
QString sectionKey(SettingSection section);
/// The key of a field in configurationJson.
QString fieldKey(SettingField field);

} // namespace kez
