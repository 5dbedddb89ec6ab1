// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/settingedit.h"

#include <functional>

class QAbstractSlider;

namespace kez {

/// Calls `edit` with the slider's new position for every move the user makes (a key, the
/// wheel, a click on the groove, each step of a drag), held while the handle is held, and
/// once more, released, when it is let go. Positions the program sets are not told.
void onSliderEdits(QAbstractSlider *slider,
                   std::function<void(int position, SettingEdit::Hold hold)> edit);

} // namespace kez
