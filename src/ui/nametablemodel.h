#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <span>

namespace kez {

/// One of the four name tables as a two-column table: a fixed label column ("Zone 3") and
/// the names, read from and written straight into the configuration model.
class NameTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    NameTableModel(std::span<QByteArray> names, QString labelFormat, QObject *parent = nullptr);

    /// How many rows the grid shows (at least 1); the table keeps all its entries.
    void setShownRows(int rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /// Tells the views that the names changed underneath (after a configuration is read).
    void namesChanged();

private:
    std::span<QByteArray> m_names;
    QString m_labelFormat;
    int m_shownRows;
};

} // namespace kez
