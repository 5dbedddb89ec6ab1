// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/templates.h"

namespace kez::test {

/// The configuration the lines give, read into a fresh model.
inline ConfigModel modelOf(const QByteArrayList &lines)
{
    return readConfiguration(joinKezLines(lines));
}

/// A model holding a built-in template, as a unit that was never changed holds it.
inline ConfigModel templateModel(UnitModel unit)
{
    return modelOf(templateLines(unit));
}

/// The lines a unit holds after taking `lines`: the same, without the empty ones.
inline QByteArrayList commandLines(QByteArrayList lines)
{
    lines.removeAll(QByteArray());
    return lines;
}

} // namespace kez::test
