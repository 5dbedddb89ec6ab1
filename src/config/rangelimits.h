// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QStringList>

namespace kez {

/// A zone's audio with each value its controls offer limited to its range: bands, bass,
/// treble, volume and balance to their ends, and a DSP mode outside the list to none (-1).
ZoneAudio limitedToRanges(ZoneAudio zone);
/// A preset with its bands limited to their range; its name is kept whole.
EqPreset limitedToRanges(EqPreset preset);
/// Every zone and preset limited as above, and the display level to its range: what
/// "Limit and Send" sends.
ConfigModel limitedToRanges(ConfigModel model);

/// A zone's audio as its page holds it once shown: limited to the ranges, and a system EQ
/// preset that no item of the list names none (0). A load shows zone 1 and preset 1, so
/// their values are held so; another item is held so once the user shows it.
ZoneAudio limitedAsShown(const ZoneAudio &zone);

/// The model as a load leaves it: zone `currentZone` and preset `currentPreset` held as
/// their pages show them.
ConfigModel withShownItemsLimited(ConfigModel model);

/// What keeps `model` from being sent as it stands, each as "Zone 2 volume 10 is outside
/// -80..0", in the writer's order: the same rule that refuses a line outside its range.
QStringList valuesOutOfRange(const ConfigModel &model);

} // namespace kez
