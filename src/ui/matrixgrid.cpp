// SPDX-License-Identifier: GPL-3.0-or-later
#include "matrixgrid.h"

#include "celltext.h"

namespace kez {

// Gives a grid its fixed first row and column of texts and leaves the other cells to the
// subclass's bodyText(). Both lists are filled here with one empty string per grid column or row,
// slot 0 included, so the setters and cellText() index them directly with grid coordinates; with
// 16 body columns, valid columns are 0 to 16. The setters repaint and do not check the index.
MatrixGrid::MatrixGrid(int bodyColumns, int bodyRows, QWidget *parent)
    : CellGrid(bodyColumns + 1, bodyRows + 1, parent)
{
    setColumnWidth(0, cellWidthFor(nameWidth(fontMetrics()), true)); // the zone names
    for (int c = 1; c <= bodyColumns; ++c)
        setColumnWidth(c, BodyWidth);
    for (int c = 0; c <= bodyColumns; ++c)
        m_headers << QString();
    for (int r = 0; r <= bodyRows; ++r)
        m_labels << QString();
}

void MatrixGrid::setHeaderText(int column, const QString &text)
{
    if (text == m_headers[column])
        return;
    m_headers[column] = text;
    viewport()->update();
    refreshCutTextTip(viewport());
}

void MatrixGrid::setRowLabel(int row, const QString &text)
{
    if (text == m_labels[row])
        return;
    m_labels[row] = text;
    viewport()->update();
    refreshCutTextTip(viewport());
}

void MatrixGrid::setCornerText(const QString &text)
{
    m_corner = text;
    viewport()->update();
}

QString MatrixGrid::cellText(QPoint cell) const
{
    if (cell.x() == 0 && cell.y() == 0)
        return m_corner;
    if (cell.y() == 0)
        return m_headers[cell.x()];
    if (cell.x() == 0)
        return m_labels[cell.y()];
    return bodyText(cell);
}

} // namespace kez
