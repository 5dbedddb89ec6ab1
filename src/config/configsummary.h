// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QStringList>

namespace kez {

/// A configuration in a few lines, as a report's first page and `kezctl show` give it:
/// "8 of 8 zones with audio settings", the favorites with routes, the groups with members,
/// the network address and the lockouts. Names are not part of it.
QStringList configurationSummary(const ConfigModel &model);

} // namespace kez
