// SPDX-License-Identifier: GPL-3.0-or-later
#include "responsedrawing.h"

#include "config/eqresponse.h"

#include <QLineF>
#include <QObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kez {

namespace {

// Draws an EQ's response as a curve over a logarithmic frequency axis and a gain axis in dB. One
// mapping, pointFor(), places the grid, band marks, curve and peak ring inside plotArea(), which
// loses height when the heading takes a second line. Both draw() and drawUnused() start with the
// grid, because that step fills the background and would cover anything painted earlier. print()
// sets the font, chooses one or two heading lines and then calls draw().
constexpr int LeftMargin = 52;
constexpr int RightMargin = 14;
constexpr int TopMargin = 20;
constexpr int BottomMargin = 18;
constexpr int HeadingLineStep = 13; ///< from the caption's line to the note's under it

/// "Nominal EQ response - zone 3: Kitchen".
QString title(const QString &caption)
{
    return QObject::tr("Nominal EQ response") +
           (caption.isEmpty() ? QString() : QStringLiteral(" - ") + caption);
}

QString frequencyLabel(double frequency)
{
    return frequency >= 1000 ? QStringLiteral("%1k").arg(frequency / 1000)
                             : QString::number(frequency);
}

} // namespace

// Only the top edge depends on the heading: it lies 20 below the bounds for one line and 33 for
// two, so a drawing 320 by 130 has a plot 254 wide and 92 or 79 high.
QRectF ResponseDrawing::plotArea() const
{
    return m_bounds.adjusted(LeftMargin, TopMargin + (m_headingLines - 1) * HeadingLineStep,
                             -RightMargin, -BottomMargin);
}

QRectF ResponseDrawing::noteArea() const
{
    const QRectF area = plotArea();
    return {area.left(), m_bounds.top() + 2 + (m_headingLines - 1) * HeadingLineStep,
            area.width(), TopMargin - 4};
}

// Frequency is spaced by logarithm, so between 20 Hz and 20 kHz, 200 Hz falls a third of the way
// across. Gain is held within RangeDb, and 0 dB sits halfway down. Frequency is not held: it must
// be above 0, and one outside the axis lands outside the plot.
QPointF ResponseDrawing::pointFor(double frequency, double gain) const
{
    const QRectF area = plotArea();
    const double x = std::log(frequency / LowestHz) / std::log(HighestHz / LowestHz);
    const double y = (RangeDb - std::clamp(gain, -RangeDb, RangeDb)) / (2 * RangeDb);
    return {area.left() + x * area.width(), area.top() + y * area.height()};
}

void ResponseDrawing::draw(QPainter &painter, const BandLevels &gains, const QString &caption,
                           const Colors &colors) const
{
    drawGrid(painter, title(caption), colors);
    painter.save();
    const QRectF area = plotArea();
    painter.setPen(colors.text);
    const QString headroom = headroomNote(gains);
    if (!headroom.isEmpty())
        painter.drawText(noteArea(), Qt::AlignRight | Qt::AlignVCenter, headroom);
    QList<QPointF> points;
    // One sample per unit of width, spaced by the inverse of pointFor()'s logarithm so that the
    // points are evenly apart on the drawing: a plot 254 wide gets 255 of them.
    for (int x = 0; x <= int(area.width()); ++x) {
        const double frequency = LowestHz * std::pow(HighestHz / LowestHz, x / area.width());
        points.append({frequency, nominalResponse(gains, frequency)});
    }
    drawCurve(painter, points, colors.curve);
    if (!headroom.isEmpty()) { // the peak, ringed
        // Drawn after drawCurve() has restored the painter, so the plot's clip does not cut the
        // ring of a peak at the edge.
        const ResponsePeak peak = responsePeak(gains);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.text, 1.5));
        painter.drawEllipse(pointFor(peak.frequency, peak.gainDb), 4, 4);
    }
    painter.restore();
}

// A flat 0 dB line in the grid's colour takes the curve's place, and the note is centred in the
// upper half, in a box that ends 6 above that line.
void ResponseDrawing::drawUnused(QPainter &painter, const QString &caption, const QString &note,
                                 const Colors &colors) const
{
    drawGrid(painter, title(caption), colors);
    drawCurve(painter, {{LowestHz, 0}, {HighestHz, 0}}, colors.grid);
    painter.save();
    const QRectF area = plotArea();
    painter.setPen(colors.text);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), area.height() / 2 - 6),
                     Qt::AlignCenter, note);
    painter.restore();
}

void ResponseDrawing::drawCurve(QPainter &painter, const QList<QPointF> &points,
                                const QColor &colour, qreal width) const
{
    QPainterPath curve;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF point = pointFor(points[i].x(), points[i].y());
        if (i == 0)
            curve.moveTo(point);
        else
            curve.lineTo(point);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // One unit looser at top and bottom, because a gain beyond the range is held on the edge,
    // where half the pen's width would otherwise be cut away.
    painter.setClipRect(plotArea().adjusted(0, -1, 0, 1));
    painter.setPen(QPen(colour, width));
    painter.drawPath(curve);
    painter.restore();
}

void ResponseDrawing::drawGrid(QPainter &painter, const QString &caption,
                               const Colors &colors) const
{
    painter.save();
    painter.fillRect(m_bounds, colors.background);
    const QRectF area = plotArea();

    painter.setPen(colors.text);
    painter.drawText(QRectF(area.left(), m_bounds.top() + 2, area.width(), TopMargin - 4),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);

    // Gain: a line every 5 dB, labelled; 0 dB stronger. Frequency: the decades and their
    // multiples, labelled at 20, 100, 1k, 10k and 20k. Lines of one pen are drawn together,
    // which keeps a vector drawing small.
    QList<QLineF> gainLines;
    QList<QLineF> decades;
    QList<QLineF> multiples;
    for (int db = -15; db <= 15; db += 5) {
        const double y = pointFor(LowestHz, db).y();
        if (db != 0)
            gainLines.append({area.left(), y, area.right(), y});
    }
    // Starts at 10 to reach 20, 30 and so on up to 90; 10 itself is below the axis and skipped.
    // The last decade adds 10000 and 20000, and its higher multiples are skipped.
    for (double decade = 10; decade <= 10000; decade *= 10) {
        for (int multiple = 1; multiple <= 9; ++multiple) {
            const double frequency = decade * multiple;
            if (frequency < LowestHz || frequency > HighestHz)
                continue;
            const double x = pointFor(frequency, 0).x();
            (multiple == 1 ? decades : multiples).append({x, area.top(), x, area.bottom()});
        }
    }
    painter.setPen(QPen(colors.grid, 1));
    painter.drawLines(gainLines);
    painter.drawLines(decades);
    painter.setPen(QPen(colors.grid, 0.5, Qt::DotLine));
    painter.drawLines(multiples);
    painter.setPen(QPen(colors.text, 1.5));
    const double zeroDb = pointFor(LowestHz, 0).y();
    painter.drawLine(QPointF(area.left(), zeroDb), QPointF(area.right(), zeroDb));

    painter.setPen(colors.text);
    for (const Label &label : axisLabels(QFontMetricsF(painter.font(), painter.device())))
        painter.drawText(label.rect, Qt::AlignCenter | Qt::TextDontClip, label.text);
    // The band centres, marked on the 0 dB line.
    QList<QLineF> marks;
    for (int band = 1; band <= BandCount; ++band) {
        const QPointF centre = pointFor(bandCentre(band), 0);
        marks.append({centre + QPointF(0, -4), centre + QPointF(0, 4)});
    }
    painter.drawLines(marks);
    painter.restore();
}

QList<ResponseDrawing::Label> ResponseDrawing::axisLabels(const QFontMetricsF &metrics) const
{
    const QRectF area = plotArea();
    const double height = metrics.height();
    QList<Label> labels;
    for (int db = -15; db <= 15; db += 5) {
        const QString text = (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db) +
                             QStringLiteral(" dB");
        const double width = metrics.horizontalAdvance(text);
        const double y = pointFor(LowestHz, db).y();
        labels.append({QRectF(area.left() - 6 - width, y - height / 2, width, height), text});
    }
    // The ends first, so that an inner label gives way to them.
    const double gap = metrics.horizontalAdvance(u' ');
    QList<Label> frequencies;
    for (const double frequency : {LowestHz, HighestHz, 100.0, 1000.0, 10000.0}) {
        const QString text = frequencyLabel(frequency);
        const double width = metrics.horizontalAdvance(text);
        // Centred on its frequency, then pushed inside: the lowest label starts at the plot's left
        // edge, clear of the gain labels, and the highest may reach into the right margin but not
        // past the bounds.
        const double left = std::clamp(pointFor(frequency, 0).x() - width / 2, area.left(),
                                       m_bounds.right() - width);
        const QRectF rect(left, area.bottom() + 1, width, height);
        // Dropped when less than a space's width from one already placed. The closest pair is 10k
        // and 20k, a tenth of the plot's width apart, so 10k gives way in a narrow drawing.
        if (std::none_of(frequencies.cbegin(), frequencies.cend(), [&](const Label &placed) {
                return placed.rect.adjusted(-gap, 0, gap, 0).intersects(rect);
            }))
            frequencies.append({rect, text});
    }
    std::sort(frequencies.begin(), frequencies.end(), [](const Label &a, const Label &b) {
        return a.rect.left() < b.rect.left();
    });
    return labels + frequencies;
}

void ResponseDrawing::print(QPainter &painter, const QRectF &bounds, const BandLevels &gains,
                            const QString &caption)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const QString note = headroomNote(gains);
    // Caption, two spaces and note must fit the plot's width, 254 for a drawing 320 wide. The
    // heading's line count does not alter that width, so it can be tested before the count is
    // chosen.
    const double besideWidth = metrics.horizontalAdvance(title(caption)) +
                               2 * metrics.horizontalAdvance(u' ') +
                               metrics.horizontalAdvance(note);
    const bool besideCaption =
        note.isEmpty() || besideWidth <= ResponseDrawing(bounds).plotArea().width();
    ResponseDrawing(bounds, besideCaption ? 1 : 2).draw(painter, gains, caption, Colors());
    painter.restore();
}

} // namespace kez
