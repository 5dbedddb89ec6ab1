#include "responseview.h"

#include "config/eqresponse.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kez {

namespace {

constexpr int LeftMargin = 52;
constexpr int RightMargin = 14;
constexpr int TopMargin = 20;
constexpr int BottomMargin = 18;

QString frequencyLabel(double frequency)
{
    return frequency >= 1000 ? QStringLiteral("%1k").arg(frequency / 1000)
                             : QString::number(frequency);
}

} // namespace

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

QRectF ResponseView::plotArea() const
{
    return QRectF(LeftMargin, TopMargin, width() - LeftMargin - RightMargin,
                  height() - TopMargin - BottomMargin);
}

QPointF ResponseView::pointFor(double frequency, double gain) const
{
    const QRectF area = plotArea();
    const double x = std::log(frequency / LowestHz) / std::log(HighestHz / LowestHz);
    const double y = (RangeDb - std::clamp(gain, -RangeDb, RangeDb)) / (2 * RangeDb);
    return {area.left() + x * area.width(), area.top() + y * area.height()};
}

void ResponseView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRectF area = plotArea();
    const QColor grid = palette().color(QPalette::Mid);
    const QColor text = palette().color(QPalette::Text);

    painter.setPen(text);
    painter.drawText(QRectF(LeftMargin, 2, area.width(), TopMargin - 4),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Nominal EQ response") +
                         (m_caption.isEmpty() ? QString() : QStringLiteral(" - ") + m_caption));

    // Gain: a line every 5 dB, labelled; 0 dB stronger.
    for (int db = -15; db <= 15; db += 5) {
        const double y = pointFor(LowestHz, db).y();
        painter.setPen(QPen(db == 0 ? text : grid, db == 0 ? 1.5 : 1));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(0, y - 8, LeftMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                         (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db) +
                             QStringLiteral(" dB"));
    }
    // Frequency: the decades and their multiples, labelled at 20, 100, 1k, 10k and 20k.
    for (double decade = 10; decade <= 10000; decade *= 10) {
        for (int multiple = 1; multiple <= 9; ++multiple) {
            const double frequency = decade * multiple;
            if (frequency < LowestHz || frequency > HighestHz)
                continue;
            const double x = pointFor(frequency, 0).x();
            painter.setPen(QPen(grid, multiple == 1 ? 1 : 0.5, multiple == 1 ? Qt::SolidLine
                                                                            : Qt::DotLine));
            painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        }
    }
    painter.setPen(text);
    for (const double frequency : {20.0, 100.0, 1000.0, 10000.0, 20000.0}) {
        const double x = pointFor(frequency, 0).x();
        painter.drawText(QRectF(x - 20, area.bottom() + 1, 40, BottomMargin - 1),
                         Qt::AlignHCenter | Qt::AlignTop,
                         frequencyLabel(frequency));
    }
    // The band centres, marked on the 0 dB line.
    for (int band = 1; band <= BandCount; ++band) {
        const QPointF centre = pointFor(bandCentre(band), 0);
        painter.drawLine(centre + QPointF(0, -4), centre + QPointF(0, 4));
    }

    // The curve, one point a pixel.
    QPainterPath curve;
    for (int x = 0; x <= int(area.width()); ++x) {
        const double frequency =
            LowestHz * std::pow(HighestHz / LowestHz, x / area.width());
        const QPointF point = pointFor(frequency, nominalResponse(m_gains, frequency));
        if (x == 0)
            curve.moveTo(point);
        else
            curve.lineTo(point);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area.adjusted(0, -1, 0, 1));
    painter.setPen(QPen(curveColor(), 2));
    painter.drawPath(curve);
}

} // namespace kez
