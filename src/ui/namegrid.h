// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "nametablemodel.h"

#include <QTableView>

namespace kez {

/// A name grid: rows 20 pixels, a label column as wide as its widest label and the names
/// in the rest, edited in place. Names are kept
/// at 16 characters by the key filter: once the current cell holds 16 characters, every typed
/// character but Backspace and Return is refused, whether or not the editor is open.
class NameGrid : public QTableView
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 20;
    static constexpr int MaxTypedLength = 16;

    explicit NameGrid(NameTableModel *model, QWidget *parent = nullptr);

    NameTableModel *nameModel() const { return m_model; }

signals:
    /// The grid painted its cells.
    void painted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    /// Typing always edits the selected cell, so no key searches for another row.
    void keyboardSearch(const QString &) override {}

private:
    bool refusesKey(const QKeyEvent *event) const;

    NameTableModel *m_model;
};

} // namespace kez
