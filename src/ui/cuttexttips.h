// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace kez {

/// Draws a list's items as the style does, and shows an item whose text the list cuts short
/// whole as a tooltip ("Favorite Name 10" where the list shows "Favorite ..."); the tooltip
/// follows the items as they change.
class CutTextTips : public QStyledItemDelegate
{
    Q_OBJECT

public:
    /// For `view`, whose model stays the one it has now.
    explicit CutTextTips(QAbstractItemView *view);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

} // namespace kez
