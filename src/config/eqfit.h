// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"
#include "measuredcurve.h"

#include <QList>
#include <QString>

#include <optional>

namespace kez {

/// Ten whole-dB band gains fitted to a room measurement, and how well they fit.
///
/// The model: on the response grid (responseFrequencies()), the points used are those inside
/// both the measurement's and the target's frequency range, which must span two octaves;
/// each curve is interpolated there and its mean over those points removed. The error of
/// gains g is the RMS over the points of measured + nominal response of g - target, about
/// its own mean (the overall level is the volume's, not the EQ's). A band whose centre lies
/// outside the points used stays at 0 dB: nobody measured what it would change. The fit
/// is a whole-step search from two starts (no EQ, and each band set against the curve at
/// its centre, as a person reads it by eye), kept until no single band set to another value
/// and no two bands each moved by 1 dB lowers the error.
struct EqFit
{
    BandLevels gains{};
    double rmsBefore = 0; ///< with no EQ, dB
    double rmsAfter = 0;  ///< with `gains`
    double maxAfter = 0;  ///< the largest error at one point with `gains`
    int points = 0;       ///< the grid points used
    /// The grid points used, and there the measurement and the target, means removed.
    QList<double> frequencies;
    QList<double> measured;
    QList<double> target;
};

/// Fits the bands to `measured` towards `target` (flat when none); nothing, with `error`
/// saying why, when the two share less than two octaves.
std::optional<EqFit> fitEq(const MeasuredCurve &measured,
                           const std::optional<MeasuredCurve> &target, QString &error);

/// The gains a person reads by eye: each band set against the curve at its centre, rounded
/// and limited to -10..+10; with the same grid and means as fitEq.
std::optional<BandLevels> eqByEye(const MeasuredCurve &measured,
                                  const std::optional<MeasuredCurve> &target, QString &error);

} // namespace kez
