// SPDX-License-Identifier: GPL-3.0-or-later
#include "sliders.h"

#include "unfilledslider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace kez {

// Builds the sliders that move in steps of 1: a function for one with a tick at each step, and a
// class that lets the style draw a plain slider and then paints its own marks over the result.
QSlider *stepSlider(Qt::Orientation orientation, int minimum, int maximum, QWidget *parent)
{
    QSlider *slider = orientation == Qt::Vertical ? new UnfilledSlider(orientation, parent)
                                                  : new QSlider(orientation, parent);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setTickInterval(1);
    if (orientation == Qt::Vertical) {
        // The two inversions belong together: with the appearance alone turned round, the Up key
        // would raise the value and so move the handle down.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
    }
    return slider;
}

MarkedSlider::MarkedSlider(int minimum, int maximum, QList<int> marks, QWidget *parent)
    : QSlider(Qt::Horizontal, parent), m_marks(std::move(marks))
{
    setRange(minimum, maximum);
    setSingleStep(1);
    setPageStep(1);
    setTickPosition(QSlider::NoTicks);
}

void MarkedSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);

    QStyleOptionSlider option;
    initStyleOption(&option);
    const int handleLength = style()->pixelMetric(QStyle::PM_SliderLength, &option, this);
    const int available = style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &option, this);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);

    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // A tick covers 5 rows, top to top + 4, so height() - 5 is the lowest start that keeps it
    // inside a short widget.
    const int top = std::min(groove.bottom() + 6, height() - 5);
    for (int mark : m_marks) {
        // The style's position is that of the handle's left edge, so half a handle is added to
        // mark its centre. With a range of 0 to 100, 200 pixels available and a handle of 20, mark
        // 50 falls at 100 + 10 = 110.
        const int x = QStyle::sliderPositionFromValue(minimum(), maximum(), mark, available,
                                                      invertedAppearance()) +
                      handleLength / 2;
        painter.drawLine(x, top, x, top + 4);
    }
}

} // namespace kez
