// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>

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

/// Whether `line` is one command a unit takes, the whole of it and on one line: a line that
/// stores a setting (isWholeCommand), or "[GAR]" or "[FAR]", which clear a block.
bool isUnitCommand(QByteArrayView line);

/// Applies one command line to `model` as a unit does: "[GAR]" clears every group's
/// members, "[FAR]" every favorite's routes, any other line is read as the reader reads it.
void applyUnitCommand(ConfigModel &model, QByteArrayView line);

} // namespace kez
