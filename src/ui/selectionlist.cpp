// SPDX-License-Identifier: GPL-3.0-or-later
#include "selectionlist.h"

#include "cuttexttips.h"

#include <QMouseEvent>

namespace kez {

SelectionList::SelectionList(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new CutTextTips(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Told from the selection, not the current row: a mouse press moves the current row
    // first, and whoever reacts reads the selection.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = selectedRow();
        if (row >= 0)
            emit userSelected(row);
    });
}

void SelectionList::selectRow(int row)
{
    const QSignalBlocker blocker(this);
    if (row >= 0 && row < count()) {
        setCurrentRow(row);
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
    // The view repaints from the selection model, which the blocker does not silence.
    viewport()->update();
}

void SelectionList::setItems(const QStringList &texts)
{
    const QSignalBlocker blocker(this);
    clear();
    addItems(texts);
    setCurrentRow(-1);
}

int SelectionList::selectedRow() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

QItemSelectionModel::SelectionFlags SelectionList::selectionCommand(const QModelIndex &index,
                                                                    const QEvent *) const
{
    return index.isValid() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
}

// A click on the item that is already selected changes no row, yet counts as a selection.
void SelectionList::mousePressEvent(QMouseEvent *event)
{
    m_rowBeforePress = selectedRow();
    QListWidget::mousePressEvent(event);
    m_pressKeptRow = m_rowBeforePress >= 0 && selectedRow() == m_rowBeforePress &&
                     indexAt(event->position().toPoint()).row() == m_rowBeforePress;
}

void SelectionList::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    if (m_pressKeptRow && indexAt(event->position().toPoint()).row() == m_rowBeforePress)
        emit userSelected(m_rowBeforePress);
    m_pressKeptRow = false;
}

} // namespace kez
