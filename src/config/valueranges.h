// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"
#include "dspmode.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace kez {

/// The values a setting takes, as the pages offer them and a unit takes them.
struct ValueRange
{
    int minimum;
    int maximum;

    constexpr bool contains(qint64 value) const { return value >= minimum && value <= maximum; }
    /// "-80..0"
    QString text() const { return QStringLiteral("%1..%2").arg(minimum).arg(maximum); }
};

/// Each setting's range, in the model's terms (bass and treble negated, balance negative
/// for left), which are symmetric where the command text differs.
namespace Ranges {
inline constexpr ValueRange Band{-10, 10};
inline constexpr ValueRange Tone{-12, 12}; ///< bass and treble
inline constexpr ValueRange Volume{-80, 0};
inline constexpr ValueRange Balance{-80, 80};
inline constexpr ValueRange DisplayLevel{0, 4};
inline constexpr ValueRange DspModeNumber{0, DspModeCount - 1};
/// A zone's system EQ preset, as its list offers them; 0, none chosen, is not written.
inline constexpr ValueRange SystemEq{1, PresetCount};
} // namespace Ranges

/// The values `line` sets outside their ranges, each as "Zone 1 volume 20 is outside
/// -80..0"; empty when the line sets none (or is no command line).
QStringList valuesOutOfRange(QByteArrayView line);

} // namespace kez
