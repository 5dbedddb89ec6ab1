// SPDX-License-Identifier: GPL-3.0-or-later
#include "responseview.h"

#include "report/responsedrawing.h"

#include <QPainter>

namespace kez {

ResponseView::ResponseView(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Nominal EQ response"));
    setMinimumSize(300, 120);
}

void ResponseView::showResponse(const QString &caption, const BandLevels &gains)
{
    if (caption == m_caption && gains == m_gains)
        return;
    m_caption = caption;
    m_gains = gains;
    update();
}

QPointF ResponseView::pointFor(double frequency, double gain) const
{
    return ResponseDrawing(rect()).pointFor(frequency, gain);
}

void ResponseView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ResponseDrawing::Colors colors;
    colors.background = palette().color(QPalette::Base);
    colors.grid = palette().color(QPalette::Mid);
    colors.text = palette().color(QPalette::Text);
    ResponseDrawing(rect()).draw(painter, m_gains, m_caption, colors);
}

} // namespace kez
