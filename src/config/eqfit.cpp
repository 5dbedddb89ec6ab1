// SPDX-License-Identifier: GPL-3.0-or-later
#include "eqfit.h"

#include "dspmode.h"
#include "eqresponse.h"
#include "valueranges.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kez {

namespace {

// Fits ten whole-dB band gains to room measurements by trying gains against a table of band
// responses. problemOf checks the options, picks the grid points, averages the measurements and
// hands over a FitProblem with its deviation, table and searched bands filled; the search methods
// only read these. fitEq runs descend from several starting gains and keeps the result with the
// least squares, while eqByEye reads gains straight off the deviation without a search. A refusal
// comes back as an empty optional with the reason in `error`. Gains must stay within Lowest to
// Highest, because they index the table.
constexpr int Lowest = Ranges::Band.minimum;
constexpr int Highest = Ranges::Band.maximum;
// Both ends count, so -10 to +10 makes 21 rows a band; a gain's row is gain - Lowest, which puts 0
// dB at index 10.
constexpr int Steps = Highest - Lowest + 1;

/// The fit's working state: the deviation to cancel (measured - target, means removed) at
/// each point, and each band's response at each gain there, so that the response of ten
/// gains is a sum of table entries.
class FitProblem
{
public:
    std::vector<double> frequencies;
    std::vector<double> measured; ///< means removed
    std::vector<double> target;
    std::vector<double> deviation; ///< measured - target
    QList<QList<double>> positions; ///< each measurement, mean removed
    std::array<std::array<std::vector<double>, Steps>, BandCount> bandResponse;
    /// The bands whose centre lies inside the points used: the others stay at 0 dB, since
    /// nobody measured what they would change.
    std::array<bool, BandCount> searched{};

    // Needs `frequencies` filled and rising, since it reads the first and last as the range.
    // Points from 100.8 to 959 Hz search bands 3 to 5 (125, 250 and 500 Hz); band 6 at 1000 Hz
    // stays at 0.
    void chooseBands()
    {
        for (int band = 1; band <= BandCount; ++band) {
            const double centre = bandCentre(band);
            searched[band - 1] = centre >= frequencies.front() * (1 - 1e-9) &&
                                 centre <= frequencies.back() * (1 + 1e-9);
        }
    }

    // Call once, after `frequencies` is complete: the rows are appended to, and each must line up
    // index for index with `deviation`.
    void tabulate()
    {
        for (int band = 1; band <= BandCount; ++band) {
            for (int gain = Lowest; gain <= Highest; ++gain) {
                BandLevels one{};
                one[band - 1] = std::int8_t(gain);
                std::vector<double> &row = bandResponse[band - 1][gain - Lowest];
                for (const double frequency : frequencies)
                    row.push_back(nominalResponse(one, frequency));
            }
        }
    }

    /// The residual at each point for `gains`.
    std::vector<double> residual(const BandLevels &gains) const
    {
        // Starting from the deviation and adding each band's row works because responses in dB add
        // up. A band at 0 dB adds a row of zeros, so unsearched bands change nothing.
        std::vector<double> sum = deviation;
        for (int band = 0; band < BandCount; ++band) {
            const std::vector<double> &row = bandResponse[band][gains[band] - Lowest];
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += row[i];
        }
        return sum;
    }

    /// The squares of the residual about its mean: the unit's overall level is not the EQ's
    /// to set.
    static double squares(const std::vector<double> &residual)
    {
        double sum = 0;
        double total = 0;
        for (const double r : residual) {
            sum += r;
            total += r * r;
        }
        // Equals the sum of (r - mean)² without a second pass: for residuals 1 and 3 it is 10 -
        // 16/2 = 2, the same as (-1)² + 1². Rounding can leave a perfect fit slightly below zero,
        // so take max with 0 before a square root.
        return total - sum * sum / double(residual.size());
    }

    /// The squares with band `band` at `gain` instead of `from`, given the residual.
    double squaresWith(const std::vector<double> &residual, int band, int from, int gain) const
    {
        const std::vector<double> &old = bandResponse[band][from - Lowest];
        const std::vector<double> &now = bandResponse[band][gain - Lowest];
        double sum = 0;
        double total = 0;
        for (size_t i = 0; i < residual.size(); ++i) {
            // Swaps one band's row for another in a single pass, instead of summing ten rows
            // again. `residual` must have been built with the band at `from`, or the wrong row is
            // taken out.
            const double r = residual[i] - old[i] + now[i];
            sum += r;
            total += r * r;
        }
        return total - sum * sum / double(residual.size());
    }

    // As squaresWith, for two different bands moved together; exact, because neither band's row
    // depends on the other's gain.
    double squaresWithPair(const std::vector<double> &residual, int a, int fromA, int toA, int b,
                           int fromB, int toB) const
    {
        const std::vector<double> &oldA = bandResponse[a][fromA - Lowest];
        const std::vector<double> &nowA = bandResponse[a][toA - Lowest];
        const std::vector<double> &oldB = bandResponse[b][fromB - Lowest];
        const std::vector<double> &nowB = bandResponse[b][toB - Lowest];
        double sum = 0;
        double total = 0;
        for (size_t i = 0; i < residual.size(); ++i) {
            const double r = residual[i] - oldA[i] + nowA[i] - oldB[i] + nowB[i];
            sum += r;
            total += r * r;
        }
        return total - sum * sum / double(residual.size());
    }

    /// Improves `gains` until no single-band or pair move lowers the error.
    void descend(BandLevels &gains) const
    {
        std::vector<double> r = residual(gains);
        double best = squares(r);
        // Keeps rounding noise from passing as progress, which could otherwise make the loop swap
        // between equally good gains without end.
        constexpr double Gain = 1e-12; // an improvement that counts
        bool improved = true;
        while (improved) {
            improved = false;
            for (int band = 0; band < BandCount; ++band) {
                if (!searched[band])
                    continue;
                int bestGain = gains[band];
                // Tries every gain for the band, not just its neighbours, so a band can jump over
                // a worse value in between. `r` still holds the old gain throughout the scan; the
                // move is made only after it.
                for (int gain = Lowest; gain <= Highest; ++gain) {
                    const double s = squaresWith(r, band, gains[band], gain);
                    if (s < best - Gain) {
                        best = s;
                        bestGain = gain;
                    }
                }
                if (bestGain != gains[band]) {
                    gains[band] = std::int8_t(bestGain);
                    // Rebuilt from the table rather than adjusted, so rounding errors don't pile
                    // up over many moves.
                    r = residual(gains);
                    best = squares(r);
                    improved = true;
                }
            }
            // Pairs are tried only once a whole pass over the single bands has changed nothing,
            // since they cost far more: up to 45 pairs with four moves each.
            if (improved)
                continue;
            for (int a = 0; a < BandCount && !improved; ++a) {
                for (int b = a + 1; b < BandCount && !improved; ++b) {
                    if (!searched[a] || !searched[b])
                        continue;
                    // Neighbouring bands overlap, so raising one while lowering the other can help
                    // where either step alone makes things worse. The first pair that helps is
                    // taken, not the best one; `improved` then ends all the loops and the
                    // single-band search starts again.
                    for (const int da : {-1, 1}) {
                        for (const int db : {-1, 1}) {
                            const int toA = gains[a] + da;
                            const int toB = gains[b] + db;
                            if (improved || toA < Lowest || toA > Highest || toB < Lowest ||
                                toB > Highest)
                                continue;
                            const double s = squaresWithPair(r, a, gains[a], toA, b, gains[b], toB);
                            if (s < best - Gain) {
                                gains[a] = std::int8_t(toA);
                                gains[b] = std::int8_t(toB);
                                r = residual(gains);
                                best = squares(r);
                                improved = true;
                            }
                        }
                    }
                }
            }
        }
    }

    /// A start near the best: the bounded least-squares gains of the bands' responses taken
    /// as linear in their gain (each band's response at +1 dB, times the gain), by projected
    /// coordinate descent on the residual about its mean, rounded.
    BandLevels leastSquaresStart() const
    {
        const size_t n = deviation.size();
        std::array<std::vector<double>, BandCount> basis;
        for (int band = 0; band < BandCount; ++band) {
            // The row for +1 dB serves as the band's shape per dB. Its mean is taken out so that a
            // constant offset in `r` has no effect on the dot products below.
            basis[band] = bandResponse[band][1 - Lowest];
            double mean = 0;
            for (const double value : basis[band])
                mean += value / double(n);
            for (double &value : basis[band])
                value -= mean;
        }
        std::array<double, BandCount> gains{};
        std::vector<double> r = deviation; // its mean, with dips limited, is no basis's
        for (int pass = 0; pass < 200; ++pass) {
            for (int band = 0; band < BandCount; ++band) {
                // Skipped bands keep the gain 0 they were initialised with, which descend relies
                // on, as it doesn't touch them either.
                if (!searched[band])
                    continue;
                double dot = 0;
                double norm = 0;
                for (size_t i = 0; i < n; ++i) {
                    dot += r[i] * basis[band][i];
                    norm += basis[band][i] * basis[band][i];
                }
                // The best gain for this band with the others held: the error is least where r has
                // no part left along the basis. With the gain at 3 and dot / norm at 0.5, it
                // becomes 2.5. Clamping at each step, not just at the end, lets the other bands
                // make up for one stuck at its limit.
                const double wanted =
                    std::clamp(gains[band] - dot / norm, double(Lowest), double(Highest));
                const double change = wanted - gains[band];
                // Keeps `r` equal to the deviation plus all current gains times their bases, which
                // the next band's dot product depends on.
                for (size_t i = 0; i < n; ++i)
                    r[i] += change * basis[band][i];
                gains[band] = wanted;
            }
        }
        BandLevels rounded{};
        // Rounding can't leave the range, whose ends are whole numbers, but the rounded set
        // needn't be the best whole-dB one; descend searches on from it.
        for (int band = 0; band < BandCount; ++band)
            rounded[band] = std::int8_t(std::lround(gains[band]));
        return rounded;
    }

    // Looks at each band alone and ignores overlap, so neighbouring boosts may add up to more than
    // the curve asks for.
    BandLevels byEye() const
    {
        BandLevels gains{};
        for (int band = 1; band <= BandCount; ++band) {
            const double centre = bandCentre(band);
            // The deviation at the point nearest the band's centre.
            size_t nearest = 0;
            // Distance is compared as a frequency ratio, so half and double the centre are equally
            // far away. On a tie the lower frequency stays.
            for (size_t i = 1; i < frequencies.size(); ++i) {
                if (std::abs(std::log(frequencies[i] / centre)) <
                    std::abs(std::log(frequencies[nearest] / centre)))
                    nearest = i;
            }
            // The gain opposes the deviation: a point 4.4 dB above the target gives -4, and one 13
            // dB below asks for +13 and is clamped to +10.
            const long gain = searched[band - 1] ? std::lround(-deviation[nearest]) : 0;
            gains[band - 1] = std::int8_t(std::clamp<long>(gain, Lowest, Highest));
        }
        return gains;
    }
};

/// The level of `curve` at `frequency`, smoothed by 1/`fraction` octave (none for 0).
double smoothedLevel(const MeasuredCurve &curve, double frequency, int fraction)
{
    if (fraction == 0)
        return curve.levelAt(frequency);
    // Steps of 1/48 octave to either side make a window 1/fraction octave wide: 1/3 octave reaches
    // 8 steps each way (17 levels), 1/12 octave 2 (5 levels). The division needs the fraction 0 to
    // have returned above.
    const int reach = 24 / fraction;
    double sum = 0;
    int counted = 0;
    for (int k = -reach; k <= reach; ++k) {
        const double at = frequency * std::exp2(k / 48.0);
        // Near an end of the curve the window becomes one-sided. The middle step is kept for any
        // frequency problemOf passes, as it applies the same tolerance, so `counted` is at least
        // 1.
        if (at < curve.lowest() * (1 - 1e-6) || at > curve.highest() * (1 + 1e-6))
            continue;
        sum += curve.levelAt(at);
        ++counted;
    }
    return sum / counted;
}

// Six significant digits without trailing zeros: 20000 stays "20000" and 123.4567 becomes
// "123.457".
QString hertz(double frequency)
{
    return QString::number(frequency, 'g', 6);
}

// Checks run from the cheapest to the one that needs the grid, and the first failure sets `error`.
// On success `error` is left empty, because rangeError's result has overwritten it.
std::optional<FitProblem> problemOf(const QList<MeasuredCurve> &measurements,
                                    const std::optional<MeasuredCurve> &target,
                                    const FitOptions &options, QString &error)
{
    error = rangeError(options);
    if (!error.isEmpty())
        return std::nullopt;
    if (options.smoothing != 0 && !isOctaveFraction(options.smoothing)) {
        error = QStringLiteral("no smoothing by 1/%1 octave: N is %2")
                    .arg(options.smoothing)
                    .arg(octaveFractionsText());
        return std::nullopt;
    }
    if (measurements.isEmpty()) {
        error = QStringLiteral("no measurement");
        return std::nullopt;
    }
    // Without a target these ends bound nothing, so the measurements and options alone narrow the
    // range.
    double low = target ? target->lowest() : 0.0;
    double high = target ? target->highest() : 1e12;
    for (const MeasuredCurve &measured : measurements) {
        low = std::max(low, measured.lowest());
        high = std::min(high, measured.highest());
    }
    if (options.from > 0)
        low = std::max(low, options.from);
    if (options.to > 0)
        high = std::min(high, options.to);
    FitProblem problem;
    std::vector<double> targetLevels;
    for (const double frequency : responseFrequencies()) {
        // A grid point written with a few decimals still counts as the curve's own.
        if (frequency < low * (1 - 1e-6) || frequency > high * (1 + 1e-6))
            continue;
        problem.frequencies.push_back(frequency);
        targetLevels.push_back(target ? target->levelAt(frequency) : 0.0);
    }
    // The size test comes first because front() and back() need an element. The span is taken
    // between the outermost grid points used, not the bounds asked for: 24 steps of 1/12 octave
    // give a ratio of 4, the least accepted, and the tolerance absorbs rounding.
    if (problem.frequencies.size() < 2 ||
        problem.frequencies.back() / problem.frequencies.front() < 4 * (1 - 1e-9)) {
        const QString who = measurements.size() > 1 ? QStringLiteral("measurements")
                                                    : QStringLiteral("measurement");
        error = options.from > 0 || options.to > 0
                    ? QStringLiteral("the %1 and the target share less than two octaves of %2 "
                                     "to %3 Hz")
                          .arg(who, hertz(options.from > 0 ? options.from : 20),
                               hertz(options.to > 0 ? options.to : 20000))
                    : QStringLiteral("the %1 and the target share less than two octaves of 20 "
                                     "Hz to 20 kHz")
                          .arg(who);
        return std::nullopt;
    }
    const auto removeMean = [](std::vector<double> &levels) {
        double mean = 0;
        for (const double level : levels)
            mean += level;
        mean /= double(levels.size());
        for (double &level : levels)
            level -= mean;
    };
    problem.deviation.assign(problem.frequencies.size(), 0.0);
    for (const MeasuredCurve &measured : measurements) {
        std::vector<double> levels;
        for (const double frequency : problem.frequencies)
            levels.push_back(smoothedLevel(measured, frequency, options.smoothing));
        // Each position loses its own mean over the points used, so the average has a mean of zero
        // too, and `positions` holds just what went into it.
        removeMean(levels);
        for (size_t i = 0; i < levels.size(); ++i)
            problem.deviation[i] += levels[i] / double(measurements.size());
        problem.positions.append(QList<double>(levels.begin(), levels.end()));
    }
    removeMean(targetLevels);
    // Copied before the target is subtracted and the dips are limited, so the reported curve shows
    // the real dips.
    problem.measured = problem.deviation;
    problem.target = targetLevels;
    for (size_t i = 0; i < targetLevels.size(); ++i) {
        problem.deviation[i] -= targetLevels[i];
        // With a limit of 6, a point 9 dB below the target counts as -6. This can lift the
        // deviation's mean above zero, which is why the errors are taken about their mean.
        if (options.dipLimit)
            problem.deviation[i] = std::max(problem.deviation[i], -*options.dipLimit);
    }
    problem.tabulate();
    problem.chooseBands();
    return problem;
}

} // namespace

// The bands are stored in either case; the return value tells only whether the mode changed. A
// zone with no mode (-1) counts as playing another one and is switched.
bool setFittedZoneBands(ConfigModel &model, int zone, const BandLevels &gains)
{
    ZoneAudio &fitted = model.zone(zone);
    fitted.bands = gains;
    if (fitted.dspMode == int(DspMode::ZqMode))
        return false;
    fitted.dspMode = std::int8_t(DspMode::ZqMode);
    fitted.present = true;
    return true;
}

bool isOctaveFraction(int fraction)
{
    return std::find(OctaveFractions.begin(), OctaveFractions.end(), fraction) !=
           OctaveFractions.end();
}

QString octaveFractionsText()
{
    QStringList numbers;
    for (const int fraction : OctaveFractions)
        numbers << QString::number(fraction);
    // Taken off before joining, so that "or" rather than a comma stands before it; the list must
    // not be empty.
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString rangeError(const FitOptions &options)
{
    // Zero or less means a bound isn't given.
    if (options.from <= 0 && options.to <= 0)
        return {};
    // A bound not given is the grid's own end.
    const double from = options.from > 0 ? options.from : 20;
    const double to = options.to > 0 ? options.to : 20000;
    const QString range = QStringLiteral("the range %1 to %2 Hz").arg(hertz(from), hertz(to));
    // Equal bounds are refused here too. With only `from` given as 6000, `to` is 20000, below 4 x
    // 6000, so the next test refuses it.
    if (to <= from)
        return range + QStringLiteral(" is upside down");
    if (to < 4 * from * (1 - 1e-9))
        return range + QStringLiteral(" spans less than two octaves");
    return {};
}

std::optional<BandLevels> eqByEye(const MeasuredCurve &measured,
                                  const std::optional<MeasuredCurve> &target, QString &error)
{
    // Four arguments select the list overload. Default options mean no smoothing and no dip limit;
    // DefaultDipLimit is not applied here.
    return eqByEye({measured}, target, FitOptions{}, error);
}

std::optional<BandLevels> eqByEye(const QList<MeasuredCurve> &measurements,
                                  const std::optional<MeasuredCurve> &target,
                                  const FitOptions &options, QString &error)
{
    const std::optional<FitProblem> problem = problemOf(measurements, target, options, error);
    if (!problem)
        return std::nullopt;
    return problem->byEye();
}

std::optional<EqFit> fitEq(const MeasuredCurve &measured,
                           const std::optional<MeasuredCurve> &target, QString &error)
{
    return fitEq({measured}, target, FitOptions{}, error);
}

std::optional<EqFit> fitEq(const QList<MeasuredCurve> &measurements,
                           const std::optional<MeasuredCurve> &target, const FitOptions &options,
                           QString &error)
{
    const std::optional<FitProblem> problem = problemOf(measurements, target, options, error);
    if (!problem)
        return std::nullopt;
    EqFit fit;
    fit.points = int(problem->frequencies.size());
    fit.frequencies = QList<double>(problem->frequencies.begin(), problem->frequencies.end());
    fit.measured = QList<double>(problem->measured.begin(), problem->measured.end());
    fit.target = QList<double>(problem->target.begin(), problem->target.end());
    fit.positions = problem->positions;
    double bestSquares = 0;
    bool first = true;
    // The search can stop in different local minima, so it runs from three starts: least squares,
    // flat and by eye. `start` is a copy that descend changes in place. Having the flat start
    // among them keeps the fit from ending up worse than no EQ.
    for (BandLevels start : {problem->leastSquaresStart(), BandLevels{}, problem->byEye()}) {
        problem->descend(start);
        const double s = FitProblem::squares(problem->residual(start));
        // `first` is needed because bestSquares begins at 0, which no real error would beat. On a
        // tie the earlier start's gains stay.
        if (first || s < bestSquares) {
            bestSquares = s;
            fit.gains = start;
            first = false;
        }
    }
    const double n = double(fit.points);
    // The deviation is the residual with all gains at 0, so before and after are measured alike.
    fit.rmsBefore = std::sqrt(std::max(0.0, FitProblem::squares(problem->deviation)) / n);
    std::vector<double> after = problem->residual(fit.gains);
    fit.rmsAfter = std::sqrt(std::max(0.0, FitProblem::squares(after)) / n);
    double mean = 0;
    for (const double r : after)
        mean += r / n;
    // Measured from the mean, like the RMS: residuals 1 and 3 give 1, not 3.
    for (const double r : after)
        fit.maxAfter = std::max(fit.maxAfter, std::abs(r - mean));
    return fit;
}

} // namespace kez
