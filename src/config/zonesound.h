// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QList>

namespace kez {

/// Gives each zone of `targets` the sound of zone `from`: its ten EQ bands, bass, treble,
/// DSP mode and system EQ preset, and with `withLevel` its volume and balance too. A target
/// without audio settings gets them, the level included: it has none of its own, and the
/// level a model starts with (0 dB) would be a loud jump. Zones are numbered from 1 and
/// must be within the model's zones.
void copyZoneSound(ConfigModel &model, int from, const QList<int> &targets, bool withLevel);

} // namespace kez
