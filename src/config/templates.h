// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>

namespace kez {

/// The units the built-in templates describe.
enum class UnitModel
{
    Kez8,
    Kez16
};

/// The built-in configuration text of a new unit: 185 lines for a KEZ-8, 233 for a KEZ-16.
QByteArrayList templateLines(UnitModel unit);

} // namespace kez
