// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace kez {

/// What a zone's DSP mode lets the user set; the number is the one the mode command
/// carries. A zone may also hold -1 (no mode chosen) or a number outside these.
enum class DspMode
{
    EqToneDisabled = 0, ///< neither EQ nor tone
    ZqMode = 1,         ///< the zone's own ten bands
    PresetMode = 2,     ///< one of the EQ presets
    ToneControls = 3,   ///< bass and treble
};

inline constexpr int DspModeCount = 4;

/// The modes' names in their numbers' order, as the zone page lists them.
QStringList dspModeNames();
/// A mode number in words: its name ("ZQ Mode"), "none" for -1, else the number itself.
QString dspModeText(int mode);

} // namespace kez
