// SPDX-License-Identifier: GPL-3.0-or-later
#include "unfilledslider.h"

#include <QStyleOptionSlider>
#include <QStylePainter>

namespace kez {

UnfilledSlider::UnfilledSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{}

// The groove and ticks are drawn as for a slider at its minimum, where no fill shows; the
// handle is drawn where it is.
void UnfilledSlider::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);

    QStyleOptionSlider groove = option;
    groove.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderTickmarks;
    groove.activeSubControls = QStyle::SC_None;
    groove.sliderPosition = minimum();
    groove.sliderValue = minimum();
    painter.drawComplexControl(QStyle::CC_Slider, groove);

    option.subControls = QStyle::SC_SliderHandle;
    painter.drawComplexControl(QStyle::CC_Slider, option);
}

// Drawn again at once: with the deferred update alone, the ticks kept the style's focus
// colour after the focus had moved on.
void UnfilledSlider::focusOutEvent(QFocusEvent *event)
{
    QSlider::focusOutEvent(event);
    repaint();
}

} // namespace kez
