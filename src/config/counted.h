// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kez {

/// A number with its noun in the right form: "1 setting", "3 settings".
inline QString counted(qsizetype number, const QString &one, const QString &many)
{
    return QString::number(number) + u' ' + (number == 1 ? one : many);
}

/// "1 setting", "3 settings".
inline QString settingsCount(qsizetype number)
{
    return counted(number, QStringLiteral("setting"), QStringLiteral("settings"));
}

} // namespace kez
