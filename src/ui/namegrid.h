#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QStyledItemDelegate>
#include <QTableView>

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

/// A name grid: rows 20 pixels, label column 64 pixels, names edited in place. Names are kept
/// at 16 characters by the key filter: once the current cell holds 16 characters, every typed
/// character but Backspace and Return is refused, whether or not the editor is open.
class NameGrid : public QTableView
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 20;
    static constexpr int LabelWidth = 64;
    static constexpr int MaxTypedLength = 16;

    NameGrid(NameTableModel *model, int nameWidth, QWidget *parent = nullptr);

    NameTableModel *nameModel() const { return m_model; }

signals:
    /// The grid painted its cells.
    void painted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    /// Typing always edits the selected cell, so no key searches for another row.
    void keyboardSearch(const QString &) override {}

private:
    bool refusesKey(const QKeyEvent *event) const;

    NameTableModel *m_model;
};

/// Paints name-grid cells (label column in the button-face colour and centred, names 10
/// pixels from the left) and gives the editor that writes every change through; Escape
/// puts back the name the cell held when the editor opened.
class NameDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit NameDelegate(NameGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    void onCloseEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint);

    NameGrid *m_grid;
};

} // namespace kez
