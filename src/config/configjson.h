// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QJsonObject>

namespace kez {

/// A configuration as one JSON object for scripts and home-automation setups: the model,
/// sources, zones (their audio as the window shows it, in dB; null for a zone without audio
/// settings), favorites with their routes, groups with their zones, presets, the network
/// and the lockouts. Keys are in snake_case; names are read as Latin-1, so any bytes they
/// hold make valid JSON.
QJsonObject configurationJson(const ConfigModel &model);

} // namespace kez
