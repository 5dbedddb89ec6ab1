// SPDX-License-Identifier: GPL-3.0-or-later
#include "celltext.h"

#include "config/configmodel.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QRect>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace kez {

namespace {

// Measures and draws one-line cell texts, and shows a tooltip for those that don't fit. Drawing,
// the cut test and the width calculation share the same indents, so a text reported as cut is one
// that is drawn with an ellipsis. A tooltip left over after a change is refreshed by sending the
// viewport a new tooltip event.
constexpr int Margin = 2;
constexpr int LeftIndent = 10;

int indentOf(bool centred)
{
    return centred ? Margin : LeftIndent;
}

int roomIn(const QRect &cell, bool centred)
{
    // A cell 60 pixels wide has room for 56 when centred and 48 otherwise.
    return cell.width() - indentOf(centred) - Margin;
}

} // namespace

int leftTextIndent()
{
    return LeftIndent;
}

int cellWidthFor(int textWidth, bool centred)
{
    // The inverse of roomIn(): the text then fills the room exactly, which isCellTextCut() doesn't
    // count as cut.
    return textWidth + indentOf(centred) + Margin;
}

int nameWidth(const QFontMetrics &metrics)
{
    return metrics.horizontalAdvance(QString(NameLength, u'0'));
}

bool isCellTextCut(const QFontMetrics &metrics, const QRect &cell, const QString &text,
                   bool centred)
{
    return metrics.horizontalAdvance(text) > roomIn(cell, centred);
}

void showCutCellText(const QPoint &globalPos, QWidget *widget, const QRect &cell,
                     const QString &text, bool centred)
{
    if (isCellTextCut(widget->fontMetrics(), cell, text, centred))
        QToolTip::showText(globalPos, text, widget, cell);
    else
        QToolTip::hideText();
}

void refreshCutTextTip(QWidget *viewport)
{
    if (!QToolTip::isVisible())
        return;
    // Queued: a list lays its new items out only when the events queued now are handled.
    QTimer::singleShot(0, viewport, [viewport] {
        const QPoint pointer = QCursor::pos();
        // Checked again, since the tooltip may have gone or the pointer moved away while this call
        // was waiting.
        if (!QToolTip::isVisible() ||
            !viewport->rect().contains(viewport->mapFromGlobal(pointer)))
            return;
        if (!viewport->isVisible()) { // its page went, the tooltip stayed
            QToolTip::hideText();
            return;
        }
        QHelpEvent event(QEvent::ToolTip, viewport->mapFromGlobal(pointer), pointer);
        QApplication::sendEvent(viewport, &event);
    });
}

void drawCellText(QPainter &painter, const QRect &cell, const QString &text, bool centred)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int room = roomIn(cell, centred);
    QString shown = text;
    // This start at the indent holds for left-aligned and for cut texts; only a centred text that
    // fits is moved to the middle.
    int x = cell.left() + indentOf(centred);
    if (isCellTextCut(metrics, cell, text, centred))
        shown = metrics.elidedText(text, Qt::ElideRight, room);
    else if (centred)
        x = cell.left() + (cell.width() - metrics.horizontalAdvance(text)) / 2;
    const int y = cell.top() + (cell.height() - metrics.height()) / 2;
    // Drawing at a point places the baseline there, so the ascent is added to the top of the text
    // line.
    painter.drawText(QPoint(x, y + metrics.ascent()), shown);
}

} // namespace kez
