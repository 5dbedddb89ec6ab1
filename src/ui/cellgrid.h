// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPoint>
#include <QRect>

#include <vector>

namespace kez {

/// A grid of one-line text cells with a fixed header row (row 0) and a fixed label column
/// (column 0) that stay in place while the body rows scroll vertically.
///
/// Cells are addressed as QPoint(column, row). The selection is one body cell or a dragged
/// range of them; selectedCell() is its top-left cell. Subclasses provide the texts and the
/// colours; the grid paints every cell itself, background filled and text centred.
class CellGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 24;
    static constexpr int GridLine = 1;
    static inline const QPoint NoCell{-1, -1};

    CellGrid(int columns, int rows, QWidget *parent = nullptr);

    int columnCount() const { return int(m_columnWidths.size()); }
    int rowCount() const { return m_rows; }
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const { return m_columnWidths[size_t(column)]; }
    /// The width that shows every column whole, with the frame, the vertical scroll bar
    /// and a little room beside the last column.
    int fittingWidth() const;

    /// The top-left cell of the selection; (1, 1) until something else is selected.
    QPoint selectedCell() const;
    QRect selectedRange() const;
    /// Selects one body cell without reporting it as a click.
    void setSelectedCell(QPoint cell);

    /// The cell under a point of the viewport: column or row 0 for the fixed cells,
    /// NoCell outside every cell.
    QPoint cellAt(QPoint viewportPos) const;
    /// Where a cell lies in the viewport (excluding its grid lines); empty when scrolled away.
    QRect cellRect(QPoint cell) const;
    /// Brings a body row into view.
    void scrollToRow(int row);

    /// The text a cell shows.
    virtual QString cellText(QPoint cell) const = 0;
    /// The current cell as assistive technology reads it: "Kitchen, source 2: routed".
    QString currentCellDescription() const;

signals:
    /// The selection was set by a click on a body cell or moved with the keyboard.
    void cellClicked();
    /// The selected cell is to be acted on: the second press of a double-click anywhere on
    /// the grid, or Space.
    void activated();
    /// Every mouse press, with the cell under the pointer (see cellAt()).
    void mousePressed(Qt::MouseButton button, QPoint cell);
    void contextMenuRequested(QPoint globalPos);

protected:
    /// The colours of a body cell that has text; `text` is black on entry.
    virtual QColor bodyBackground(QPoint cell, const QString &text, QColor &textColor) const;
    /// What the columns stand for, in words ("source").
    virtual QString columnNoun() const { return tr("column"); }
    /// What a body cell's code means, in words.
    virtual QString cellMeaning(QPoint cell) const { return cellText(cell); }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    QSize viewportSizeHint() const override;
    bool viewportEvent(QEvent *event) override;

private:
    int columnLeft(int column) const;
    int firstBodyRow() const; ///< the body row shown right under the header row
    int visibleBodyRows() const;
    void updateScrollRange();
    void paintCell(QPainter &painter, QPoint cell, const QRect &rect) const;
    void tellAssistiveTechnology();
    void moveSelection(QPoint cell, bool keepAnchor);

    std::vector<int> m_columnWidths;
    int m_rows;
    QPoint m_anchor{1, 1};
    QPoint m_current{1, 1};
    bool m_dragging = false;
};

} // namespace kez
