#include "celltext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

namespace kez {

namespace {

constexpr int Margin = 2;
constexpr int LeftIndent = 10;

} // namespace

void drawCellText(QPainter &painter, const QRect &cell, const QString &text, bool centred)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int indent = centred ? Margin : LeftIndent;
    const int room = cell.width() - indent - Margin;
    QString shown = text;
    int x = cell.left() + indent;
    if (metrics.horizontalAdvance(text) > room)
        shown = metrics.elidedText(text, Qt::ElideRight, room);
    else if (centred)
        x = cell.left() + (cell.width() - metrics.horizontalAdvance(text)) / 2;
    const int y = cell.top() + (cell.height() - metrics.height()) / 2;
    painter.drawText(QPoint(x, y + metrics.ascent()), shown);
}

} // namespace kez
