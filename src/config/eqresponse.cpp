// SPDX-License-Identifier: GPL-3.0-or-later
#include "eqresponse.h"

#include <cmath>

namespace kez {

// Models the equaliser's response as ten peaking filters in series, an octave apart from 31.25 Hz
// (band 1) to 16 kHz (band 10). Bands count from 1 here, while gains are indexed from 0.
double bandCentre(int band)
{
    return 31.25 * std::exp2(band - 1);
}

double nominalResponse(const BandLevels &gains, double frequency)
{
    const double q = std::sqrt(2.0);
    double total = 0;
    for (int band = 1; band <= BandCount; ++band) {
        const int gain = gains[size_t(band - 1)];
        if (gain == 0)
            continue;
        // At the centre w is 1 and `real` is 0, so the ratio is a⁴ and the band gives exactly its
        // gain.
        const double a = std::pow(10.0, gain / 40.0);
        const double w = frequency / bandCentre(band);
        const double real = (1 - w * w) * (1 - w * w);
        const double numerator = real + (w * a / q) * (w * a / q);
        const double denominator = real + (w / (a * q)) * (w / (a * q));
        total += 10 * std::log10(numerator / denominator);
    }
    return total;
}

QList<double> responseFrequencies()
{
    QList<double> frequencies;
    for (int i = 0;; ++i) {
        // Twelve points an octave from 20 Hz make 120, the last near 19.3 kHz.
        const double frequency = 20 * std::exp2(i / 12.0);
        if (frequency > 20000 * (1 + 1e-12))
            break;
        frequencies << frequency;
    }
    return frequencies;
}

ResponsePeak responsePeak(const BandLevels &gains)
{
    // The low start lets any first point win; flat gains give 0 dB at 20 Hz.
    ResponsePeak peak{-1e9, 0};
    for (const double frequency : responseFrequencies()) {
        const double gain = nominalResponse(gains, frequency);
        if (gain > peak.gainDb)
            peak = {gain, frequency};
    }
    return peak;
}

QString headroomNote(const BandLevels &gains)
{
    constexpr double MostABandOffers = 10;
    const ResponsePeak peak = responsePeak(gains);
    // Overlapping boosts can exceed one band's 10 dB; 10.04 would show as 10.0 and gives no note.
    if (peak.gainDb <= MostABandOffers + 0.05) // as shown, one decimal
        return {};
    const QString where = peak.frequency < 1000
                              ? QStringLiteral("%1 Hz").arg(qRound(peak.frequency))
                              : QStringLiteral("%1 kHz").arg(peak.frequency / 1000, 0, 'f', 1);
    return QStringLiteral("peak +%1 dB at %2").arg(peak.gainDb, 0, 'f', 1).arg(where);
}

} // namespace kez
