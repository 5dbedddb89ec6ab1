// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QList>
#include <QSet>
#include <QString>

namespace kez {

/// Keeps a unit from getting much louder at once. A gain (a zone's volume, bass, treble or
/// EQ band, a preset's band) that is to rise by more than BigRaiseDb goes up in rounds of
/// at most StepDb, one round every IntervalMs, ending on the exact value; once a gain is
/// rising so, each later round steps it too, until it arrives. A cut goes at once and ends
/// the gain's ramp. Live tuning and `kezctl apply` both send round after round of it.
class LoudnessRamp
{
public:
    static constexpr int BigRaiseDb = 6;
    static constexpr int StepDb = 3;
    static constexpr int IntervalMs = 100;

    /// A gain on its way up.
    struct Rising
    {
        QString setting; ///< "Zone 3 volume", "Preset 2 band 5"
        int fromDb;      ///< where it starts, in dB as the pages show it
        int targetDb;    ///< where it ends
    };

    /// What the unit is to hold after one more round from `unit` towards `target`: every
    /// setting as `target` has it, but rising gains that ramp one step up from `unit`.
    ConfigModel nextRound(const ConfigModel &unit, const ConfigModel &target);
    /// The gains that the last round left short of their target.
    const QList<Rising> &rising() const { return m_rising; }

    /// Every round from `unit` to `target`, as lines: what `kezctl apply` sends, one round
    /// every IntervalMs. Empty when nothing differs.
    static QList<QByteArrayList> rounds(const ConfigModel &unit, const ConfigModel &target);

private:
    QSet<int> m_ramping; ///< the gains stepping up, by their index in the list of gains
    QList<Rising> m_rising;
};

} // namespace kez
