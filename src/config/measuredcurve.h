// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kez {

/// A level curve read from a file: a room measurement or a target, frequency in Hz rising,
/// level in dB.
struct MeasuredCurve
{
    QList<double> frequencies;
    QList<double> levels;

    /// The level at `frequency`, interpolated linearly in log-frequency; only between the
    /// first and the last frequency.
    double levelAt(double frequency) const;
    double lowest() const { return frequencies.front(); }
    double highest() const { return frequencies.back(); }
};

/// Reads a curve by its content, in any of three forms:
///  - a room-measurement program's text export: lines beginning with "*" are comments;
///    columns frequency, level and an optional phase, separated by commas, semicolons,
///    tabs or spaces;
///  - a CSV whose header row names a frequency column ("frequency", "freq", "hz") and a level
///    column ("raw", "spl", "db", "level", "magnitude", else the second column);
///  - a "GraphicEQ: f g; f g; ..." line.
/// Line ends CR LF or LF. Nothing when the text holds no usable point, a frequency that is
/// not positive or not above the one before, or a level that is no number; `error` then
/// says why, with the line number ("line 12: the frequency 20 is not above 25").
std::optional<MeasuredCurve> readMeasuredCurve(const QByteArray &text, QString &error);

} // namespace kez
