// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <array>

namespace kez {

/// How loud a zone's two sides are, in dB, at the ten band centres: what a listener hears
/// change when any setting that shapes the zone's sound changes. It counts the volume,
/// the balance (a side moved away from loses that many dB), and whichever EQ the DSP mode
/// puts in use: the zone's own bands in "ZQ Mode" and its system EQ preset's bands in
/// "Preset Mode" (each by their nominal response), bass and treble in "Tone Controls".
/// The unit's tone curves are not published, so bass counts in full at bands 1 to 3 and
/// treble at bands 8 to 10, which errs on the loud side.
struct ZoneLoudness
{
    std::array<double, BandCount> left{};
    std::array<double, BandCount> right{};

    /// The loudness of zone `zone` of `model`.
    static ZoneLoudness of(const ConfigModel &model, int zone);

    /// How much louder `after` is than `before` where it rose most, on either side at any
    /// band centre; 0 or below when nothing got louder.
    static double rise(const ZoneLoudness &before, const ZoneLoudness &after);

    /// The preset whose bands zone `zone` of `model` plays: its system EQ preset in "Preset
    /// Mode"; 0 when it plays none.
    static int presetInUse(const ConfigModel &model, int zone);
};

} // namespace kez
