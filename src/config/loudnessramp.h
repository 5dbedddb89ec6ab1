// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"
#include "zoneloudness.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

namespace kez {

/// Keeps a unit from getting much louder at once. A gain (a zone's volume, bass, treble or
/// EQ band, a preset's band) that is to rise by more than BigRaiseDb goes up in rounds of
/// at most StepDb, one round every IntervalMs, ending on the exact value; once a gain is
/// rising so, each later round steps it too, until it arrives. A balance moves so that
/// neither side rises more than that. A cut goes at once and ends the gain's ramp.
///
/// Values are not all there is to loudness: a DSP mode, a system EQ preset or a preset's
/// bands switch sound in at once. So each round is also held against ZoneLoudness: where
/// a zone would end up more than BigRaiseDb louder on either side at any band centre, a
/// round of its own first cuts the zone's volume by that rise, the next makes the change
/// with the volume held there, and the volume then comes back up in steps. Where the
/// volume cannot go that low, the zone gets there by small steps instead: its volume and
/// balance StepDb a round with its sound held, then the switch with the EQ it switches in
/// at 0 dB at most, then that EQ 1 dB a round. Whatever the rounds could not reach goes in
/// one last round, so that they always end on the target.
///
/// Live tuning and `kezctl apply` both send round after round of it.
class LoudnessRamp
{
public:
    static constexpr int BigRaiseDb = 6;
    static constexpr int StepDb = 3;
    static constexpr int IntervalMs = 100;

    /// A gain on its way up.
    struct Rising
    {
        QString setting; ///< "Zone 3 volume", "Preset 2 band 5", "Zone 4 (DSP mode)"
        int fromDb;      ///< where it starts, in dB as the pages show it
        int targetDb;    ///< where it ends (for a zone held down, its volume)
    };

    /// What the unit is to hold after one more round from `unit` towards `target`: every
    /// setting as `target` has it, but rising gains that ramp one step up from `unit`. The
    /// next call goes on from this round as sent, so work one out only to send it.
    ConfigModel nextRound(const ConfigModel &unit, const ConfigModel &target);
    /// The gains that the last round stepped up on their way to their target, its last
    /// step included.
    const QList<Rising> &rising() const { return m_rising; }

    /// Every round from `unit` to `target`, as lines: what `kezctl apply` sends, one round
    /// every IntervalMs. Empty when nothing differs.
    static QList<QByteArrayList> rounds(const ConfigModel &unit, const ConfigModel &target);

private:
    void stepBalances(const ConfigModel &unit, ConfigModel &round);
    /// `round`, or the round of cuts that has to go before it.
    ConfigModel guardLoudness(const ConfigModel &unit, const ConfigModel &target,
                              ConfigModel round);

    QSet<int> m_ramping; ///< the gains stepping up, by their index in the list of gains
    QSet<int> m_balancesRamping; ///< by zone
    QMap<int, ZoneLoudness> m_heldDown; ///< zones whose volume was cut for a change, by zone:
                                        ///< how loud each was before the cut
    QList<Rising> m_rising;
};

} // namespace kez
