// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class QWidget;

namespace kez {

class NameGrid;

/// Paints name-grid cells (label column in the button-face colour and centred, names 10
/// pixels from the left) and gives the editor that writes every change through; Escape
/// puts back the name the cell held when the editor opened. Tab and Shift+Tab keep the
/// name and leave the grid, as they do when no editor is open.
class NameDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit NameDelegate(NameGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    /// An open editor that already shows the name keeps its cursor and what Ctrl+Z could
    /// take back: the grid shows the names anew whenever the configuration changes.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    /// The editor covers the cell and shows the name where the cell draws it, so that
    /// opening it moves nothing.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    /// A name the cell cuts short shows whole as a tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onCloseEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint);

    NameGrid *m_grid;
};

} // namespace kez
