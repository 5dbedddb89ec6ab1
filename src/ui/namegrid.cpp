// SPDX-License-Identifier: GPL-3.0-or-later
#include "namegrid.h"
#include "nametablemodel.h"

#include "celltext.h"
#include "namedelegate.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace kez {

NameGrid::NameGrid(NameTableModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    setModel(model);
    setItemDelegate(new NameDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The cell a view paints is a grid line narrower than its column.
    int widest = 0;
    for (int number = 1; number <= model->nameCount(); ++number)
        widest = std::max(widest, fontMetrics().horizontalAdvance(model->label(number)));
    setColumnWidth(0, cellWidthFor(widest, true) + 1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab and Shift+Tab move between controls; Return and the arrows move between rows.
    setTabKeyNavigation(false);
    installEventFilter(this);
}

void NameGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    setColumnWidth(1, viewport()->width() - columnWidth(0));
}

bool NameGrid::refusesKey(const QKeyEvent *event) const
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    // Keys that move or end the editing produce no character of the name.
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    const QChar typed = text.front();
    if (typed == u'\b' || typed == u'\r')
        return false;
    const QModelIndex current = currentIndex();
    return current.isValid() &&
           m_model->data(current, Qt::EditRole).toString().size() >= MaxTypedLength;
}

bool NameGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && refusesKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QTableView::eventFilter(watched, event);
}

// A character typed into the grid replaces the selected cell's name. Qt's own start of
// editing on a key refuses while a click on the selected cell waits out the double-click
// time, and the key then searches for a row starting with it: so the grid opens the
// editor itself.
void NameGrid::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool typesName = !text.isEmpty() && text.front().isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typesName && state() != EditingState && currentIndex().isValid() &&
        edit(currentIndex(), DoubleClicked, event)) {
        if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(currentIndex()))) {
            editor->selectAll();
            QCoreApplication::sendEvent(editor, event);
        }
        return;
    }
    QTableView::keyPressEvent(event);
}

void NameGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    emit painted();
}

void NameGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The label column is fixed: the current cell is always a name. The cell left is
    // drawn again, so that one cell alone shows as current.
    if (current.isValid() && current.column() == 0) {
        update(previous);
        setCurrentIndex(current.siblingAtColumn(1));
        return;
    }
    QTableView::currentChanged(current, previous);
}

} // namespace kez
