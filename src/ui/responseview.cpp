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

void ResponseView::showResponse(const QString &caption, const BandLevels &gains, bool eqInUse)
{
    if (caption == m_caption && gains == m_gains && eqInUse == m_eqInUse)
        return;
    m_caption = caption;
    m_gains = gains;
    m_eqInUse = eqInUse;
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
    if (m_eqInUse)
        ResponseDrawing(rect()).draw(painter, m_gains, m_caption, colors);
    else
        ResponseDrawing(rect()).drawUnused(painter, m_caption, tr("EQ not in use in this mode"),
                                           colors);
}

} // namespace kez
