// SPDX-License-Identifier: GPL-3.0-or-later
#include "rangelimits.h"

#include "configwriter.h"
#include "valueranges.h"

#include <algorithm>

namespace kez {

namespace {

// Limits settings to the ranges in valueranges.h, working on copies, so the caller's model stays
// as it was. Single values pass through two small helpers, zones and presets are built on those,
// and a whole model on zones and presets. A shown zone gets one step more, for its system EQ,
// while the last function changes nothing and only reports.
std::int8_t limited(std::int8_t value, ValueRange range)
{
    return std::int8_t(std::clamp(int(value), range.minimum, range.maximum));
}

BandLevels limited(BandLevels bands)
{
    for (std::int8_t &band : bands)
        band = limited(band, Ranges::Band);
    return bands;
}

} // namespace

ZoneAudio limitedToRanges(ZoneAudio zone)
{
    zone.bands = limited(zone.bands);
    zone.bass = limited(zone.bass, Ranges::Tone);
    zone.treble = limited(zone.treble, Ranges::Tone);
    zone.volume = limited(zone.volume, Ranges::Volume);
    zone.balance = limited(zone.balance, Ranges::Balance);
    // A mode is a choice, not an amount, so it is not moved to the nearest end: 99 becomes -1, not
    // the last mode.
    if (!Ranges::DspModeNumber.contains(zone.dspMode))
        zone.dspMode = -1;
    return zone;
}

EqPreset limitedToRanges(EqPreset preset)
{
    preset.bands = limited(preset.bands);
    return preset;
}

ConfigModel limitedToRanges(ConfigModel model)
{
    for (ZoneAudio &zone : model.zones)
        zone = limitedToRanges(zone);
    for (EqPreset &preset : model.presets)
        preset = limitedToRanges(preset);
    model.network.displayLevel = std::clamp(
        model.network.displayLevel, Ranges::DisplayLevel.minimum, Ranges::DisplayLevel.maximum);
    return model;
}

ZoneAudio limitedAsShown(const ZoneAudio &zone)
{
    ZoneAudio shown = limitedToRanges(zone);
    // A system EQ of 0 is itself outside the range, and so stays 0.
    if (!Ranges::SystemEq.contains(shown.systemEq))
        shown.systemEq = 0;
    return shown;
}

ConfigModel withShownItemsLimited(ConfigModel model)
{
    ZoneAudio &zone = model.zone(model.currentZone);
    zone = limitedAsShown(zone);
    EqPreset &preset = model.preset(model.currentPreset);
    preset = limitedToRanges(preset);
    return model;
}

QStringList valuesOutOfRange(const ConfigModel &model)
{
    QStringList problems;
    // Checks the written lines, so a value the writer leaves out is never reported.
    for (const QByteArray &line : writeConfiguration(model))
        problems << valuesOutOfRange(QByteArrayView(line));
    return problems;
}

} // namespace kez
