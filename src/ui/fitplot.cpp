// SPDX-License-Identifier: GPL-3.0-or-later
#include "fitplot.h"

#include "config/eqresponse.h"
#include "report/responsedrawing.h"

#include <QPainter>

namespace kez {

// Paints the fit last given to showFit() over a response grid, with a legend. Everything is worked
// out from m_fit, the palette and the widget's size at each paint, so a resize needs no extra
// step. The curves are lists of frequency and level, which ResponseDrawing puts on the grid.
const QColor FitPlot::MeasuredColour(200, 40, 40);
const QColor FitPlot::TargetColour(120, 120, 120);
const QColor FitPlot::PredictedColour(0, 96, 192);

FitPlot::FitPlot(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(520, 220);
    setAccessibleName(tr("Fit"));
}

void FitPlot::showFit(const std::optional<EqFit> &fit)
{
    // Keeps a copy, so the caller may reset its own fit before the repaint comes.
    m_fit = fit;
    update();
}

void FitPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ResponseDrawing drawing(rect());
    ResponseDrawing::Colors colors;
    colors.background = palette().color(QPalette::Base);
    colors.grid = palette().color(QPalette::Mid);
    colors.text = palette().color(QPalette::Text);
    drawing.drawGrid(painter, tr("Room, means removed"), colors);
    if (!m_fit)
        return;
    QList<QPointF> measured;
    QList<QPointF> target;
    QList<QPointF> predicted;
    for (qsizetype i = 0; i < m_fit->frequencies.size(); ++i) {
        const double frequency = m_fit->frequencies[i];
        measured.append({frequency, m_fit->measured[i]});
        target.append({frequency, m_fit->target[i]});
        // Levels in dB add up: a point measured at -4 where the EQ gives +3 is predicted at -1.
        predicted.append(
            {frequency, m_fit->measured[i] + nominalResponse(m_fit->gains, frequency)});
    }
    const bool several = m_fit->positions.size() > 1;
    QColor faint = MeasuredColour;
    faint.setAlpha(80);
    if (several) {
        for (const QList<double> &position : m_fit->positions) {
            QList<QPointF> points;
            // Each seat's levels go by index with the fit's frequencies, so a seat must not have
            // more levels than there are frequencies.
            for (qsizetype i = 0; i < position.size(); ++i)
                points.append({m_fit->frequencies[i], position[i]});
            drawing.drawCurve(painter, points, faint, 1);
        }
    }
    // Later curves cover earlier ones: the seats lie at the bottom and the prediction on top.
    drawing.drawCurve(painter, target, TargetColour);
    drawing.drawCurve(painter, measured, MeasuredColour, several ? 3 : 2);
    drawing.drawCurve(painter, predicted, PredictedColour);

    // The legend, at the top right.
    QList<std::pair<QString, QColor>> entries;
    if (several)
        entries.append({tr("each seat"), faint});
    entries.append({several ? tr("average") : tr("measured"), MeasuredColour});
    entries.append({tr("target"), TargetColour});
    entries.append({tr("with the EQ"), PredictedColour});
    const QFontMetrics metrics(font());
    int right = width() - 8;
    // Placed from the right edge leftwards, so the list is walked backwards to read in its own
    // order.
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        const int textWidth = metrics.horizontalAdvance(entry->first);
        painter.setPen(colors.text);
        painter.drawText(QRect(right - textWidth, 2, textWidth, 16), Qt::AlignVCenter,
                         entry->first);
        painter.setPen(QPen(entry->second, 3));
        painter.drawLine(right - textWidth - 20, 10, right - textWidth - 6, 10);
        // The 32 pixels are a 6 pixel gap, a 14 pixel line and 12 pixels to the next entry. With
        // right at 492 and a text 60 wide, the text starts at 432, the line runs from 412 to 426,
        // and the next text ends at 400.
        right -= textWidth + 32;
    }
}

} // namespace kez
