// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

namespace kez {

/// A list whose user selections are told apart from the program's: `userSelected` runs
/// when the user selects an item by mouse or keyboard, including a click on the item that
/// is already selected; `selectRow` never triggers it. The user cannot leave it without a
/// selection: a click on the empty space below the items or a Ctrl+click keeps it.
class SelectionList : public QListWidget
{
    Q_OBJECT

public:
    explicit SelectionList(QWidget *parent = nullptr);

    /// Selects `row` from the program; a row that does not exist leaves nothing selected.
    void selectRow(int row);
    /// Replaces the items; nothing is selected afterwards.
    void setItems(const QStringList &texts);
    /// The selected position, -1 when nothing is selected.
    int selectedRow() const;

signals:
    void userSelected(int row);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_rowBeforePress = -1;
    bool m_pressKeptRow = false;
};

} // namespace kez
