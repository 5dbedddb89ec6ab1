// SPDX-License-Identifier: GPL-3.0-or-later
#include "zoneloudness.h"

#include "dspmode.h"
#include "eqresponse.h"

#include <algorithm>

namespace kez {

namespace {

constexpr int BassBands = 3;   ///< bands 1 to 3
constexpr int TrebleBands = 3; ///< bands 8 to 10

/// The EQ in use at band `band`'s centre, in dB.
double equalisation(const ConfigModel &model, int zoneNumber, int band)
{
    const ZoneAudio &zone = model.zone(zoneNumber);
    switch (DspMode(zone.dspMode)) {
    case DspMode::ZqMode:
        return nominalResponse(zone.bands, bandCentre(band));
    case DspMode::PresetMode: {
        const int preset = ZoneLoudness::presetInUse(model, zoneNumber);
        return preset == 0 ? 0 : nominalResponse(model.preset(preset).bands, bandCentre(band));
    }
    case DspMode::ToneControls:
        if (band <= BassBands)
            return -zone.bass; // held as minus its dB
        if (band > BandCount - TrebleBands)
            return -zone.treble;
        return 0;
    case DspMode::EqToneDisabled:
        break;
    }
    return 0; // no mode, or one the unit has but the pages do not list
}

} // namespace

ZoneLoudness ZoneLoudness::of(const ConfigModel &model, int zone)
{
    const ZoneAudio &audio = model.zone(zone);
    // A balance to the right takes its amount off the left side, and the other way round.
    const double leftLoss = std::max(0, int(audio.balance));
    const double rightLoss = std::max(0, -int(audio.balance));
    ZoneLoudness loudness;
    for (int band = 1; band <= BandCount; ++band) {
        const double level = audio.volume + equalisation(model, zone, band);
        loudness.left[size_t(band - 1)] = level - leftLoss;
        loudness.right[size_t(band - 1)] = level - rightLoss;
    }
    return loudness;
}

int ZoneLoudness::presetInUse(const ConfigModel &model, int zone)
{
    const ZoneAudio &audio = model.zone(zone);
    const bool plays = DspMode(audio.dspMode) == DspMode::PresetMode && audio.systemEq >= 1 &&
                       audio.systemEq <= PresetCount;
    return plays ? audio.systemEq : 0;
}

double ZoneLoudness::rise(const ZoneLoudness &before, const ZoneLoudness &after)
{
    double most = -1e9;
    for (size_t i = 0; i < before.left.size(); ++i) {
        most = std::max(most, after.left[i] - before.left[i]);
        most = std::max(most, after.right[i] - before.right[i]);
    }
    return most;
}

} // namespace kez
