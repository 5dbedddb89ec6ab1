// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

namespace kez::colors {

inline const QColor White(255, 255, 255);
inline const QColor Black(0, 0, 0);
inline const QColor HeaderGrey(170, 170, 170);
inline const QColor RouteAqua(0, 255, 255);
inline const QColor MarkerBlue(0, 0, 255);
inline const QColor MemberGreen(119, 255, 119);

/// The platform's face colour of buttons and fixed grid cells.
inline QColor buttonFace(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Button);
}

/// The colour of text in a disabled grid.
inline QColor inactiveText(const QPalette &palette)
{
    return palette.color(QPalette::Disabled, QPalette::Text);
}

} // namespace kez::colors
