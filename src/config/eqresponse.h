// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QList>
#include <QString>

namespace kez {

/// The ten bands' captions, as the EQ pages and the report show them.
inline constexpr const char *BandCaptions[BandCount] = {"32", "64", "125", "250", "500",
                                                        "1K", "2K", "4K",  "8K",  "16K"};

/// The nominal response of the ten EQ bands: peaking filters one octave wide (Q = sqrt 2)
/// centred on bandCentre(k), each with the analog prototype
///   H(s) = (s^2 + s A/Q + 1) / (s^2 + s/(A Q) + 1),  s = j f/f0,  A = 10^(gain/40),
/// so that a band's gain is reached at its centre. Bass and treble are not part of it: their
/// corner frequencies are not known. Everything that shows it says "nominal".

/// The centre of band `band` (1 to 10) in Hz: 31.25 x 2^(band-1); the captions 32 ... 16K
/// round these.
double bandCentre(int band);

/// The sum of the ten bands' responses at `frequency` (Hz), in dB.
double nominalResponse(const BandLevels &gains, double frequency);

/// The frequencies a response is given at: 20 x 2^(i/12) Hz for i = 0, 1, ... up to 20 kHz.
QList<double> responseFrequencies();

/// The highest point of the nominal response at responseFrequencies().
struct ResponsePeak
{
    double gainDb;
    double frequency;
};
ResponsePeak responsePeak(const BandLevels &gains);

/// Neighbouring bands overlap, so the curve can rise above the +10 dB a band offers (three
/// adjacent bands at +10 dB peak at +14 dB): then "peak +14.0 dB at 63 Hz", else empty.
QString headroomNote(const BandLevels &gains);

} // namespace kez
