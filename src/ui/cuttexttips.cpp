// SPDX-License-Identifier: GPL-3.0-or-later
#include "cuttexttips.h"

#include "celltext.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace kez {

CutTextTips::CutTextTips(QAbstractItemView *view) : QStyledItemDelegate(view)
{
    QWidget *viewport = view->viewport();
    const auto refresh = [viewport] { refreshCutTextTip(viewport); };
    QAbstractItemModel *items = view->model();
    connect(items, &QAbstractItemModel::dataChanged, this, refresh);
    connect(items, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(items, &QAbstractItemModel::modelReset, this, refresh);
}

bool CutTextTips::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The width the item needs for its whole text, against the width it shows in: a list
    // may cut its items short or let them run past its right edge.
    const QRect shown = option.rect.intersected(view->viewport()->rect());
    const bool cut = sizeHint(option, index).width() > shown.width();
    if (cut)
        QToolTip::showText(event->globalPos(), index.data().toString().trimmed(), view->viewport(),
                           option.rect);
    else
        QToolTip::hideText();
    return true;
}

} // namespace kez
