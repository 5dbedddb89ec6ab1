// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class QIODevice;

namespace kez {

/// No measurement or target is longer: a room-measurement export of a million points is a
/// few tens of MiB. Longer inputs are refused before or while they are read.
inline constexpr qint64 MaxMeasurementBytes = qint64(64) << 20;
/// No line of a measurement is longer (a GraphicEQ line of thousands of points is some
/// tens of KiB); a longer one is refused, so a file without line ends is never held whole.
inline constexpr qint64 MaxMeasurementLineBytes = qint64(1) << 20;
/// No measured or target level lies beyond this many dB either way; a level that does
/// (1e308) is refused.
inline constexpr double MaxMeasuredLevel = 300;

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
/// Line ends CR LF or LF; a UTF-8 byte-order mark before the first line is skipped. The
/// text is read line by line: memory grows with the points, not with the lines.
/// Nothing when the text holds no usable point, a frequency that is not positive or not
/// above the one before, a level that is not a number or beyond MaxMeasuredLevel dB, a line
/// longer than MaxMeasurementLineBytes or more than MaxMeasurementBytes in all; `error`
/// then says why, with the line number ("line 12: the frequency 20 is not above 25").
std::optional<MeasuredCurve> readMeasuredCurve(QIODevice &device, QString &error);
std::optional<MeasuredCurve> readMeasuredCurve(const QByteArray &text, QString &error);

/// Reads a curve from the file at `path` (standard input for "-") as readMeasuredCurve
/// does; a regular file longer than MaxMeasurementBytes is refused before it is read.
/// `error` says why without the file's name ("line 3: ...", "longer than 64 MiB, which no
/// measurement is").
std::optional<MeasuredCurve> readMeasuredCurveFile(const QString &path, QString &error);

} // namespace kez
