// SPDX-License-Identifier: GPL-3.0-or-later
#include "zonesound.h"

namespace kez {

// Copies one zone's sound onto others field by field, in the caller's own model, so whatever else
// a target holds stays as it was.
void copyZoneSound(ConfigModel &model, int from, const QList<int> &targets, bool withLevel)
{
    const ZoneAudio source = model.zone(from);
    for (const int to : targets) {
        ZoneAudio &zone = model.zone(to);
        if (!zone.present) { // a zone's level without audio settings is the program's start
            zone.volume = source.volume;
            zone.balance = source.balance;
        }
        // Set only after the test above, which would otherwise never find a target without
        // settings.
        zone.present = true;
        zone.bands = source.bands;
        zone.bass = source.bass;
        zone.treble = source.treble;
        zone.dspMode = source.dspMode;
        zone.systemEq = source.systemEq;
        if (withLevel) {
            zone.volume = source.volume;
            zone.balance = source.balance;
        }
    }
}

} // namespace kez
