// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>

namespace kez {

/// A quick EQ preset as it is kept in a ".eq" file: the slider positions of the ten bands,
/// band 1 (32 Hz) first. A position is minus the band's gain in dB.
using EqCurve = std::array<int, BandCount>;

/// The slider positions that show ten band gains (a position is minus the gain).
EqCurve curveOfGains(const BandLevels &gains);
/// The band gains a curve's positions stand for, each kept by its low 8 bits.
BandLevels gainsOfCurve(const EqCurve &positions);

/// The file text of a curve: one decimal position per line, each line ended by CR LF.
QByteArray eqFileText(const EqCurve &positions);

/// Reads one line of a ".eq" file as an integer: blanks, an optional sign, decimal digits
/// and nothing after them. Returns false for anything else, including values that do not
/// fit an int.
bool parseEqLine(QByteArrayView line, int &value);

/// The positions a ".eq" file gives, band 1 first: one per line until the tenth line or
/// the first line that is not an integer. A short or damaged file gives fewer than ten.
QList<int> readEqPositions(QByteArrayView text);

/// One quick preset file of a folder: the name it is listed under and its file name.
struct EqFileEntry
{
    QString name;     ///< the file name less its final ".eq"
    QString fileName; ///< as found, whatever the letter case of its extension

    friend bool operator==(const EqFileEntry &, const EqFileEntry &) = default;
};

/// The ordinary, visible files of `folder` whose names end in ".eq" in any letter case,
/// sorted by name without regard to letter case. A folder that cannot be listed gives none.
QList<EqFileEntry> listEqFiles(const QString &folder);

} // namespace kez
