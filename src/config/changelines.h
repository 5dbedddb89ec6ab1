// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace kez {

/// The command lines that make a unit holding `from` hold `to`, in the writer's order and as
/// the writer writes them: each changed setting's own line, "[GAR]" with the whole group
/// membership block when any membership changed, and "[FAR]" with the whole routing block
/// when any route changed (each marker clears its block on the unit, so a part of a block
/// would lose the rest). Empty when nothing differs. A setting that `to` does not write at
/// all (a zone's audio, system EQ or DSP mode left unset) cannot be taken back by a line
/// and is left as the unit holds it.
QByteArrayList changeLines(const ConfigModel &from, const ConfigModel &to);
/// The same lines, one list for each changed setting or block.
QList<QByteArrayList> changeSteps(const ConfigModel &from, const ConfigModel &to);

/// Why no lines from `held` to `wanted` can be worked out: the zones whose audio settings
/// `wanted` writes and `held` does not (a dump cut short, a unit at fault), as "the unit's
/// configuration lacks zone 2's audio settings; read it again". Such a zone's levels would
/// count as the model's start values (0 dB), not as what the unit plays. Empty when there
/// are none.
QString zoneAudioTheUnitLacks(const ConfigModel &held, const ConfigModel &wanted);
/// The same for lines sent as they stand: the zones whose sound one of `lines` sets and
/// whose audio settings `held` does not write.
QString zoneAudioTheUnitLacks(const ConfigModel &held, const QByteArrayList &lines);

/// What a line sets of what ZoneLoudness counts, whatever the values held before.
struct SoundSettings
{
    QList<int> zones;         ///< whose volume, balance, DSP mode, EQ, tone or system EQ
    bool presetBands = false; ///< a preset's bands, which zones in "Preset Mode" play
    bool any() const { return !zones.isEmpty() || presetBands; }
};
SoundSettings soundSetBy(QByteArrayView line);

/// Whether `line` is one command a unit takes, the whole of it and on one line: a line that
/// stores a setting (isWholeCommand), or "[GAR]" or "[FAR]", which clear a block.
bool isUnitCommand(QByteArrayView line);

/// Applies one command line to `model` as a unit does: "[GAR]" clears every group's
/// members, "[FAR]" every favorite's routes, any other line is read as the reader reads it.
void applyUnitCommand(ConfigModel &model, QByteArrayView line);

} // namespace kez
