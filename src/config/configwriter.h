// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QByteArrayList>

namespace kez {

/// The full command text of `model`, one command per element, in the unit's fixed order:
/// system settings, EQ presets, source names, one block per zone, group membership,
/// favorites routing, favorite names, group names. Empty elements are the text's blank lines.
QByteArrayList writeConfiguration(const ConfigModel &model);

/// The same text as a configuration file holds it: CR LF after every line, the last
/// included. Faster than joining the lines.
QByteArray writeConfigurationText(const ConfigModel &model);

/// The lines as a configuration file holds them: CR LF after every line, the last included.
QByteArray joinKezLines(const QByteArrayList &lines);

} // namespace kez
