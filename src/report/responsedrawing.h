// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"

#include <QColor>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace kez {

/// The drawing of a nominal EQ response, the same on the pages and in the report:
/// frequency on a logarithmic axis from 20 Hz to 20 kHz with labelled decades and the ten
/// band centres marked, gain from -15 to +15 dB with a grid and a stronger 0 dB line.
class ResponseDrawing
{
public:
    static constexpr double LowestHz = 20;
    static constexpr double HighestHz = 20000;
    static constexpr double RangeDb = 15;

    struct Colors
    {
        QColor background = Qt::white;
        QColor grid = QColor(0xa0, 0xa0, 0xa0);
        QColor text = Qt::black;
        QColor curve = QColor(0, 96, 192);
    };

    /// The drawing fills `bounds`; the plot sits inside its margins for the labels, under
    /// `headingLines` lines of text (1 or 2): the caption, and beside it or on a line of its
    /// own the peak note.
    explicit ResponseDrawing(const QRectF &bounds, int headingLines = 1)
        : m_bounds(bounds), m_headingLines(headingLines)
    {}

    /// Where a frequency and gain are drawn.
    QPointF pointFor(double frequency, double gain) const;
    void draw(QPainter &painter, const BandLevels &gains, const QString &caption,
              const Colors &colors) const;
    /// The drawing of an EQ that is not in use: the grid, a flat line in the grid's colour
    /// at 0 dB, and `note` above it.
    void drawUnused(QPainter &painter, const QString &caption, const QString &note,
                    const Colors &colors) const;
    /// The background, the caption, the axes and the band marks, without a curve.
    void drawGrid(QPainter &painter, const QString &caption, const Colors &colors) const;
    /// An axis label: its text and where it sits, as wide and high as the text.
    struct Label
    {
        QRectF rect;
        QString text;
    };
    /// The gain labels left of the plot and the frequency labels under it, in `metrics`.
    /// A frequency label is centred on its tick as far as the drawing and the gain labels
    /// leave room ("20" starts at its tick, clear of "-15 dB"); one that would touch another
    /// is left out, the inner one ("10k" rather than "20k").
    QList<Label> axisLabels(const QFontMetricsF &metrics) const;

    /// A curve through (frequency, gain) points, in `colour` and `width`, clipped to the plot.
    void drawCurve(QPainter &painter, const QList<QPointF> &points, const QColor &colour,
                   qreal width = 2) const;

    /// The drawing as the report prints it, filling `bounds`: in the default colours, its
    /// labels 10 of the painter's units high, the peak note under the caption when the two
    /// do not fit side by side.
    static void print(QPainter &painter, const QRectF &bounds, const BandLevels &gains,
                      const QString &caption);

private:
    QRectF plotArea() const;
    /// Where the peak note stands: right of the caption, or on the second heading line.
    QRectF noteArea() const;

    QRectF m_bounds;
    int m_headingLines = 1;
};

} // namespace kez
