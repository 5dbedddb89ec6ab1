// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/settingedit.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <span>

namespace kez {

/// One of the four name tables as a two-column table: a fixed label column ("Zone 3") and
/// the names, read from the configuration model. A name the user sets is told as an edit,
/// which the model holds once the document applied it.
class NameTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    NameTableModel(std::span<const QByteArray> names, QString labelFormat,
                   QObject *parent = nullptr);

    /// How many rows the grid shows (at least 1); the table keeps all its entries.
    void setShownRows(int rows);
    /// The label of row `number` (1 on): "Zone 3".
    QString label(int number) const { return m_labelFormat.arg(number); }
    /// How many names the table can show.
    int nameCount() const { return int(m_names.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// Tells a name as its editor holds it while the user types.
    void setTypedName(const QModelIndex &index, const QString &name);

    /// Tells the views that the names changed underneath (after a configuration is read).
    void namesChanged();

signals:
    /// The user set the name of item `number` (from 1), or is typing it.
    void nameEdited(int number, const QByteArray &name, kez::SettingEdit::Hold hold);

private:
    void editName(const QModelIndex &index, const QString &name, SettingEdit::Hold hold);

    std::span<const QByteArray> m_names;
    QString m_labelFormat;
    int m_shownRows;
};

} // namespace kez
