// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QMainWindow;

namespace kez {

/// Places `window` whole inside `available` (a screen's free area): centred when it fits,
/// else shrunk to fit with its central widget scrolling.
void fitOnScreen(QMainWindow &window, const QRect &available);

} // namespace kez
