// SPDX-License-Identifier: GPL-3.0-or-later
#include "nametablemodel.h"

#include "latin1.h"

namespace kez {

// Serves names from an array it only views, so that array must outlive the model and stay in
// place. An edit is not stored here: setData and setTypedName both go through editName, which
// emits nameEdited, and data reads whatever the array holds by then. Rows count from 0, labels and
// edited names from 1.
NameTableModel::NameTableModel(std::span<const QByteArray> names, QString labelFormat,
                               QObject *parent)
    : QAbstractTableModel(parent), m_names(names), m_labelFormat(std::move(labelFormat)),
      m_shownRows(int(names.size()))
{}

void NameTableModel::setShownRows(int rows)
{
    // With 8 names, 0 becomes 1 and 12 becomes 8. The array must hold at least one name, since the
    // upper bound may not lie below 1.
    rows = std::clamp(rows, 1, int(m_names.size()));
    if (rows == m_shownRows)
        return;
    // A reset makes the views drop their selection, which is why an unchanged count returns before
    // it.
    beginResetModel();
    m_shownRows = rows;
    endResetModel();
}

int NameTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownRows;
}

int NameTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant NameTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (index.column() == 0)
        return label(index.row() + 1);
    return fromBytes(m_names[size_t(index.row())]);
}

bool NameTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != 1)
        return false;
    // The true returned below means that the edit was told, not that the array took it.
    editName(index, value.toString(), SettingEdit::Hold::Released);
    return true;
}

void NameTableModel::setTypedName(const QModelIndex &index, const QString &name)
{
    if (index.isValid() && index.column() == 1)
        editName(index, name, SettingEdit::Hold::Typing);
}

void NameTableModel::editName(const QModelIndex &index, const QString &name, SettingEdit::Hold hold)
{
    // Emitted before dataChanged, so that a receiver which updates the array at once has done so
    // when the views read the name again.
    emit nameEdited(index.row() + 1, toBytes(name), hold);
    // The open editor shows a name being typed; told, the view would set the editor's text
    // anew, and that forgets what Ctrl+Z could take back.
    if (hold != SettingEdit::Hold::Typing)
        emit dataChanged(index, index);
}

Qt::ItemFlags NameTableModel::flags(const QModelIndex &index) const
{
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void NameTableModel::namesChanged()
{
    emit dataChanged(index(0, 0), index(m_shownRows - 1, 1));
}

} // namespace kez
