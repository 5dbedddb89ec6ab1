// SPDX-License-Identifier: GPL-3.0-or-later
#include "cellgrid.h"

#include "celltext.h"

#include "uicolors.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <algorithm>

namespace kez {

// Paints a scrolling table of text cells by hand and keeps a selection in it. The scroll bar
// counts body rows, not pixels, and its value fixes which row stands under the header; cellAt()
// and cellRect() both translate between pixels and cells on that basis. Mouse and keyboard
// handlers work out a cell and pass it to moveSelection(), which clamps, scrolls and asks for a
// repaint. The selection is held as an anchor and a current cell, and selectedRange() puts the two
// in order. Painting also updates the accessible description.
CellGrid::CellGrid(int columns, int rows, QWidget *parent)
    : QAbstractScrollArea(parent), m_columnWidths(size_t(columns), 25), m_rows(rows)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Promises Qt that every pixel gets painted; paintEvent() keeps this by filling the whole
    // viewport before it draws any cell.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    updateScrollRange();
}

void CellGrid::setColumnWidth(int column, int width)
{
    m_columnWidths[size_t(column)] = width;
    viewport()->update();
}

QPoint CellGrid::selectedCell() const
{
    return selectedRange().topLeft();
}

QRect CellGrid::selectedRange() const
{
    // QRect's two-point form includes both corners. An anchor of (3, 2) with a current cell of (1,
    // 4) gives columns 1 to 3 and rows 2 to 4, so width() and height() count cells.
    return QRect(
        QPoint(std::min(m_anchor.x(), m_current.x()), std::min(m_anchor.y(), m_current.y())),
        QPoint(std::max(m_anchor.x(), m_current.x()), std::max(m_anchor.y(), m_current.y())));
}

void CellGrid::setSelectedCell(QPoint cell)
{
    // The cell is taken as given: unlike moveSelection(), this neither clamps it nor scrolls to
    // it, so the caller must pass a body cell.
    m_anchor = m_current = cell;
    viewport()->update();
}

int CellGrid::fittingWidth() const
{
    constexpr int Beside = 4;
    // Asking for the left edge of the column after the last one yields the total width, grid lines
    // included.
    return columnLeft(columnCount()) + Beside + 2 * frameWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

int CellGrid::columnLeft(int column) const
{
    // With widths of 25 each, column 2 starts at 52, since every column before it adds its grid
    // line.
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += m_columnWidths[size_t(c)] + GridLine;
    return left;
}

int CellGrid::firstBodyRow() const
{
    // Scroll value 0 shows row 1 first, because row 0 is the fixed header.
    return 1 + verticalScrollBar()->value();
}

int CellGrid::visibleBodyRows() const
{
    // Counts only rows that fit whole below the header: a viewport 225 pixels high leaves 200,
    // which is 8 rows of 25. The minimum of 1 keeps paging and scrollToRow() moving in a very low
    // viewport.
    return std::max(1, (viewport()->height() - RowHeight - GridLine) / (RowHeight + GridLine));
}

void CellGrid::updateScrollRange()
{
    const int bodyRows = m_rows - 1;
    // With 20 body rows and 8 visible the range is 0 to 12; at 12 the rows shown are 13 to 20.
    verticalScrollBar()->setRange(0, std::max(0, bodyRows - visibleBodyRows()));
    verticalScrollBar()->setPageStep(visibleBodyRows());
}

QPoint CellGrid::cellAt(QPoint pos) const
{
    // A drag can carry the pointer outside the viewport, and without this test a negative
    // coordinate would pass for column 0 or the header row.
    if (pos.x() < 0 || pos.y() < 0)
        return NoCell;
    int column = -1;
    for (int c = 0, left = 0; c < columnCount(); ++c) {
        // The grid line at a cell's right counts as part of that cell, so there are no dead pixels
        // between columns; the rows below do the same with their lower line.
        const int right = left + m_columnWidths[size_t(c)] + GridLine;
        if (pos.x() < right) {
            column = c;
            break;
        }
        left = right;
    }
    int row = -1;
    if (pos.y() < RowHeight + GridLine) {
        row = 0;
    } else {
        // Scrolled by 3, a point at y = 60 lies in the second body row shown: 4 + (60 - 25) / 25 =
        // 5.
        const int body = firstBodyRow() + (pos.y() - RowHeight - GridLine) / (RowHeight + GridLine);
        if (body < m_rows)
            row = body;
    }
    if (column < 0 || row < 0)
        return NoCell;
    return {column, row};
}

QRect CellGrid::cellRect(QPoint cell) const
{
    int top = 0;
    if (cell.y() > 0) {
        // Only rows scrolled off above give an empty rectangle here; one below the visible rows
        // gets a rectangle past the viewport's lower edge.
        const int shown = cell.y() - firstBodyRow();
        if (shown < 0)
            return {};
        top = RowHeight + GridLine + shown * (RowHeight + GridLine);
    }
    return QRect(columnLeft(cell.x()), top, m_columnWidths[size_t(cell.x())], RowHeight);
}

void CellGrid::scrollToRow(int row)
{
    if (row < 1)
        return;
    // Scrolls no further than needed: a row above becomes the first shown, a row below the last.
    // With 8 rows visible, row 12 sets the value to 4, which shows rows 5 to 12.
    if (row < firstBodyRow())
        verticalScrollBar()->setValue(row - 1);
    else if (row >= firstBodyRow() + visibleBodyRows())
        verticalScrollBar()->setValue(row - visibleBodyRows());
}

QColor CellGrid::bodyBackground(QPoint, const QString &, QColor &) const
{
    return colors::White;
}

void CellGrid::paintCell(QPainter &painter, QPoint cell, const QRect &rect) const
{
    QColor background = colors::White;
    QColor textColor = colors::Black;
    const QString text = cellText(cell);
    // The corner has to be tested before the header row and label column, as it belongs to both.
    // An empty body cell stays white and bodyBackground() isn't asked about it.
    if (cell.x() == 0 && cell.y() == 0)
        background = colors::White;
    else if (cell.y() == 0)
        background = colors::HeaderGrey;
    else if (cell.x() == 0)
        background = colors::buttonFace(palette());
    else if (!text.isEmpty())
        background = bodyBackground(cell, text, textColor);
    // Comes after bodyBackground(), so that the disabled colour replaces whatever text colour that
    // chose.
    if (!isEnabled())
        textColor = colors::inactiveText(palette());

    painter.fillRect(rect, background);
    if (text.isEmpty())
        return;
    painter.setPen(textColor);
    drawCellText(painter, rect, text, true);
}

// A name the cell cuts short shows whole as a tooltip.
bool CellGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QPoint cell = cellAt(help->pos());
    if (cell == NoCell)
        QToolTip::hideText();
    else
        showCutCellText(help->globalPos(), viewport(), cellRect(cell), cellText(cell), true);
    return true;
}

QString CellGrid::currentCellDescription() const
{
    return tr("%1, %2 %3: %4")
        .arg(cellText({0, m_current.y()}), columnNoun(), cellText({m_current.x(), 0}),
             cellMeaning(m_current));
}

// The grid repaints after every change of its cells or its current cell, so the words for
// the current cell are brought up to date here and told when they changed.
void CellGrid::tellAssistiveTechnology()
{
    // Compared with the stored description first, so repaints that leave the words unchanged send
    // no event.
    const QString description = currentCellDescription();
    if (description == accessibleDescription())
        return;
    setAccessibleDescription(description);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void CellGrid::paintEvent(QPaintEvent *)
{
    tellAssistiveTechnology();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const QColor lineColor = palette().color(QPalette::Mid);
    const auto paintRow = [&](int row) {
        for (int column = 0; column < columnCount(); ++column) {
            const QRect rect = cellRect({column, row});
            paintCell(painter, {column, row}, rect);
            // rect.right() is the last pixel inside the cell, hence the + 1. This line is one
            // pixel taller than the cell and so fills the corner where it meets the line below.
            painter.fillRect(rect.right() + 1, rect.top(), GridLine, rect.height() + GridLine,
                             lineColor);
            painter.fillRect(rect.left(), rect.bottom() + 1, rect.width(), GridLine, lineColor);
        }
    };
    paintRow(0);
    // One row more than fits fully, so a partly shown last row is painted too.
    const int lastRow = std::min(m_rows - 1, firstBodyRow() + visibleBodyRows());
    for (int row = firstBodyRow(); row <= lastRow; ++row)
        paintRow(row);
    // The current cell is framed whenever the grid has focus, however the focus came (styles
    // frame it only after keyboard focus), by a dotted line that inverts what lies under it
    // so that every cell colour stays as it is.
    if (hasFocus()) {
        // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so taking 2 off the right and bottom leaves the frame one pixel inside the cell
        // on all sides. A current cell scrolled off above stays empty and gets no frame.
        const QRect frame = cellRect(m_current).adjusted(1, 1, -2, -2);
        if (!frame.isEmpty()) {
            painter.setCompositionMode(QPainter::RasterOp_NotDestination);
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
        }
    }
}

// The frame of the current cell is drawn on the viewport, which a change of focus alone
// does not repaint.
void CellGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CellGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CellGrid::moveSelection(QPoint cell, bool keepAnchor)
{
    // Keeps the selection off the fixed row and column. std::clamp needs its lower bound not to
    // exceed the upper, so the grid must have at least one body column and one body row.
    cell.setX(std::clamp(cell.x(), 1, columnCount() - 1));
    cell.setY(std::clamp(cell.y(), 1, m_rows - 1));
    m_current = cell;
    if (!keepAnchor)
        m_anchor = cell;
    scrollToRow(cell.y());
    viewport()->update();
}

void CellGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    // Sent for any button and before the selection moves, so a directly connected receiver still
    // sees the previous selection.
    emit mousePressed(event->button(), cell);
    if (event->button() != Qt::LeftButton || cell.x() < 1 || cell.y() < 1)
        return;
    m_dragging = true;
    moveSelection(cell, false);
    emit cellClicked();
}

void CellGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint cell = cellAt(event->position().toPoint());
    // Over a fixed cell or outside the grid the drag keeps its last range. Extending it moves only
    // the current cell and emits no cellClicked().
    if (cell.x() >= 1 && cell.y() >= 1 && cell != m_current)
        moveSelection(cell, true);
}

void CellGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void CellGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double-click as this event instead of a press, so other
    // buttons are passed on as ordinary presses and the left one reports mousePressed() itself.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    emit mousePressed(event->button(), cellAt(event->position().toPoint()));
    emit activated();
}

void CellGrid::keyPressEvent(QKeyEvent *event)
{
    // The keys change a copy that may leave the grid and is clamped afterwards: Page Up from row 3
    // with 8 rows visible gives -5, which becomes row 1.
    QPoint cell = m_current;
    switch (event->key()) {
    case Qt::Key_Left:
        cell.rx() -= 1;
        break;
    case Qt::Key_Right:
        cell.rx() += 1;
        break;
    case Qt::Key_Up:
        cell.ry() -= 1;
        break;
    case Qt::Key_Down:
        cell.ry() += 1;
        break;
    case Qt::Key_PageUp:
        cell.ry() -= visibleBodyRows();
        break;
    case Qt::Key_PageDown:
        cell.ry() += visibleBodyRows();
        break;
    case Qt::Key_Home:
        cell.rx() = 1;
        break;
    case Qt::Key_End:
        cell.rx() = columnCount() - 1;
        break;
    case Qt::Key_Space:
        emit activated();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // A key that cannot move the selection (Left in the first column) selects nothing anew.
    cell.setX(std::clamp(cell.x(), 1, columnCount() - 1));
    cell.setY(std::clamp(cell.y(), 1, m_rows - 1));
    if (cell == m_current)
        return;
    // With Shift the anchor stays, so the range grows or shrinks from where it began.
    moveSelection(cell, event->modifiers() & Qt::ShiftModifier);
    emit cellClicked();
}

void CellGrid::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
}

void CellGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The number of rows that fit depends on the height, so the range and page step must follow
    // each resize.
    updateScrollRange();
}

void CellGrid::scrollContentsBy(int, int)
{
    // The header stays put and the scroll value is in rows, so everything is repainted in place.
    viewport()->update();
}

QSize CellGrid::viewportSizeHint() const
{
    return {columnLeft(columnCount()), m_rows * (RowHeight + GridLine)};
}

} // namespace kez
