#include "namegrid.h"

#include "celltext.h"
#include "latin1.h"
#include "uicolors.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace kez {

NameTableModel::NameTableModel(std::span<QByteArray> names, QString labelFormat, QObject *parent)
    : QAbstractTableModel(parent), m_names(names), m_labelFormat(std::move(labelFormat)),
      m_shownRows(int(names.size()))
{}

void NameTableModel::setShownRows(int rows)
{
    rows = std::clamp(rows, 1, int(m_names.size()));
    if (rows == m_shownRows)
        return;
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
        return m_labelFormat.arg(index.row() + 1);
    return fromBytes(m_names[size_t(index.row())]);
}

bool NameTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != 1)
        return false;
    m_names[size_t(index.row())] = toBytes(value.toString());
    emit dataChanged(index, index);
    return true;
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

NameGrid::NameGrid(NameTableModel *model, int nameWidth, QWidget *parent)
    : QTableView(parent), m_model(model)
{
    setModel(model);
    setItemDelegate(new NameDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setColumnWidth(0, LabelWidth);
    setColumnWidth(1, nameWidth);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    installEventFilter(this);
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
    // The label column is fixed: the current cell is always a name.
    if (current.isValid() && current.column() == 0) {
        setCurrentIndex(current.siblingAtColumn(1));
        return;
    }
    QTableView::currentChanged(current, previous);
}

namespace {

constexpr char OriginalName[] = "originalName";
constexpr char EditedRow[] = "editedRow";

} // namespace

NameDelegate::NameDelegate(NameGrid *grid) : QStyledItemDelegate(grid), m_grid(grid)
{
    connect(this, &QAbstractItemDelegate::closeEditor, this, &NameDelegate::onCloseEditor);
}

void NameDelegate::onCloseEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::RevertModelCache)
        return;
    const QModelIndex cell = m_grid->nameModel()->index(editor->property(EditedRow).toInt(), 1);
    m_grid->nameModel()->setData(cell, editor->property(OriginalName), Qt::EditRole);
}

void NameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const QPalette &palette = m_grid->palette();
    const bool label = index.column() == 0;
    const QRect rect = option.rect;
    painter->fillRect(rect, label ? colors::buttonFace(palette) : colors::White);
    painter->setPen(m_grid->isEnabled() ? colors::Black : colors::inactiveText(palette));

    painter->setFont(option.font);
    drawCellText(*painter, rect, index.data().toString(), label);

    if ((option.state & QStyle::State_HasFocus) && !label) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = rect.adjusted(1, 1, -1, -1);
        m_grid->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_grid);
    }
}

QWidget *NameDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setProperty(OriginalName, index.data(Qt::EditRole));
    editor->setProperty(EditedRow, index.row());
    editor->setFrame(false);
    editor->setValidator(new Latin1Validator(editor));
    editor->installEventFilter(m_grid);
    // The name in the table follows the editor on every change.
    const QPersistentModelIndex cell(index);
    connect(editor, &QLineEdit::textChanged, m_grid, [this, cell](const QString &text) {
        if (cell.isValid())
            m_grid->nameModel()->setData(cell, text, Qt::EditRole);
    });
    return editor;
}

} // namespace kez
