// SPDX-License-Identifier: GPL-3.0-or-later
#include "slideredits.h"

#include <QAbstractSlider>

namespace kez {

// A user's move triggers an action, which comes with the new position before the value
// follows it; the program's setValue triggers none.
void onSliderEdits(QAbstractSlider *slider,
                   std::function<void(int position, SettingEdit::Hold hold)> edit)
{
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [slider, edit] {
        edit(slider->sliderPosition(),
             slider->isSliderDown() ? SettingEdit::Hold::Held : SettingEdit::Hold::Released);
    });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider,
                     [slider, edit] { edit(slider->value(), SettingEdit::Hold::Released); });
}

} // namespace kez
