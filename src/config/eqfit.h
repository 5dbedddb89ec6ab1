// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"
#include "measuredcurve.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kez {

/// Ten whole-dB band gains fitted to a room measurement, and how well they fit.
///
/// The model: first, with smoothing by 1/N octave, a measurement's level at a grid frequency
/// f is the mean, in dB, of its interpolated levels at f x 2^(k/48) for k = -24/N ... 24/N
/// (nine frequencies for 1/6 octave), counting only those inside its range. Then, on the
/// response grid (responseFrequencies()), the points used are those inside every
/// measurement's and the target's frequency range and inside the range asked for
/// (FitOptions), which must span two octaves; each curve is interpolated there and its mean
/// over those points removed. With several measurements (positions in the room), the
/// measurement is their average, in dB, point by point. With a dip limit D, a point where the
/// measurement lies more than D dB below the target then counts as D dB below: a deep null (a room
/// mode, a seat between reflections) cannot be filled by EQ, and boosting into it wastes headroom;
/// 0 leaves every dip alone and lowers only what stands above the target. The error of gains g is
/// the RMS over the points of measured (dips limited) + nominal response of g - target, about its
/// own mean (the overall level is the volume's, not the EQ's): the errors reported are those of the
/// limited curve. A band whose centre lies outside the points used stays at 0 dB: nobody measured
/// what it would change. The fit is a whole-step search from two starts (no EQ, and each band set
/// against the curve at its centre, as a person reads it by eye), kept until no single band set to
/// another value and no two bands each moved by 1 dB lowers the error.
struct EqFit
{
    BandLevels gains{};
    double rmsBefore = 0; ///< with no EQ, dB
    double rmsAfter = 0;  ///< with `gains`
    double maxAfter = 0;  ///< the largest error at one point with `gains`
    int points = 0;       ///< the grid points used
    /// The grid points used, and there the measurement (dips not limited) and the target,
    /// means removed.
    QList<double> frequencies;
    QList<double> measured;
    QList<double> target;
    /// Each measurement on those points as it went into the average: smoothed, its mean
    /// removed.
    QList<QList<double>> positions;
};

/// The smoothings a fit takes: 1/N octave for each N here.
inline constexpr std::array<int, 3> OctaveFractions{3, 6, 12};

/// Whether `fraction` is an N of OctaveFractions.
bool isOctaveFraction(int fraction);

/// The N of OctaveFractions for a message: "3, 6 or 12".
QString octaveFractionsText();

/// How far below the target a measured point counts at most, dB, unless the user says
/// otherwise: a null deeper than this is the room's, not the EQ's to fill.
inline constexpr double DefaultDipLimit = 6;

/// How a fit is made; the defaults are the plain fit.
struct FitOptions
{
    /// The frequencies, Hz, between which grid points are used; 0 for no bound (the grid's
    /// own end, 20 Hz or 20 kHz). A range given must rise by two octaves or more.
    double from = 0;
    double to = 0;
    /// How far below the target, dB (0 or more), a point of the measurement counts at most;
    /// none for no limit.
    std::optional<double> dipLimit;
    /// Smoothing by 1/N octave, N one of OctaveFractions; 0 for none.
    int smoothing = 0;
};

/// Why the range of `options` is refused ("the range 100 to 300 Hz spans less than two
/// octaves", "... is upside down"), or nothing when it is none or fine.
QString rangeError(const FitOptions &options);

/// Fits the bands to `measured` (or the average of `measurements`, one or more) towards
/// `target` (flat when none); nothing, with `error` saying why, when they share less than
/// two octaves.
std::optional<EqFit> fitEq(const MeasuredCurve &measured,
                           const std::optional<MeasuredCurve> &target, QString &error);
std::optional<EqFit> fitEq(const QList<MeasuredCurve> &measurements,
                           const std::optional<MeasuredCurve> &target, const FitOptions &options,
                           QString &error);

/// Sets zone `zone`'s bands in `model` to `gains` and, when the zone plays another mode,
/// switches it to "ZQ Mode", the one that plays its bands; true when it switched.
bool setFittedZoneBands(ConfigModel &model, int zone, const BandLevels &gains);

/// The gains a person reads by eye: each band set against the curve at its centre, rounded
/// and limited to -10..+10; with the same grid and means as fitEq.
std::optional<BandLevels> eqByEye(const MeasuredCurve &measured,
                                  const std::optional<MeasuredCurve> &target, QString &error);
std::optional<BandLevels> eqByEye(const QList<MeasuredCurve> &measurements,
                                  const std::optional<MeasuredCurve> &target,
                                  const FitOptions &options, QString &error);

} // namespace kez
