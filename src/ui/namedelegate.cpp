// SPDX-License-Identifier: GPL-3.0-or-later
#include "namedelegate.h"

#include "celltext.h"
#include "latin1.h"
#include "namegrid.h"
#include "uicolors.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFrame>

namespace kez {

namespace {

/// How far inside its contents a line edit starts its text.
constexpr int LineEditTextMargin = 2;

// Dynamic properties set on each editor in createEditor() and read in onCloseEditor(), so the name
// to restore travels with the editor itself.
constexpr char OriginalName[] = "originalName";
constexpr char EditedRow[] = "editedRow";

} // namespace

// The grid is both parent and target, so the delegate lives no longer than the grid. It must
// already have its model here, since the connections are made to that model once.
NameDelegate::NameDelegate(NameGrid *grid) : QStyledItemDelegate(grid), m_grid(grid)
{
    connect(this, &QAbstractItemDelegate::closeEditor, this, &NameDelegate::onCloseEditor);
    const auto refreshTip = [grid] { refreshCutTextTip(grid->viewport()); };
    connect(grid->model(), &QAbstractItemModel::dataChanged, this, refreshTip);
    connect(grid->model(), &QAbstractItemModel::modelReset, this, refreshTip);
}

// Typing writes each change straight into the model, so cancelling an edit has to put the old name
// back. Only the revert hint, which Escape gives, does so; with other hints the typed name stays.
// The row is kept as a plain number, so it fits only while the rows keep their places.
void NameDelegate::onCloseEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::RevertModelCache)
        return;
    const QModelIndex cell = m_grid->nameModel()->index(editor->property(EditedRow).toInt(), 1);
    m_grid->nameModel()->setData(cell, editor->property(OriginalName), Qt::EditRole);
}

// The item view would open the next row's editor; the grid hands the key on instead, which
// moves the focus to the next control.
bool NameDelegate::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Commit comes before close, while the editor still holds the text. NoHint keeps the
            // view from opening a neighbouring editor, and returning true keeps the base class
            // from handling the same key again.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            QKeyEvent onGrid(QEvent::KeyPress, key->key(), key->modifiers());
            QCoreApplication::sendEvent(m_grid, &onGrid);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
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

// The view calls this again when the edited cell changes in the model, which typing itself causes.
// Setting an equal text would still move the cursor to the end and clear the undo history, so it
// is skipped.
void NameDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const auto *field = qobject_cast<QLineEdit *>(editor);
    if (field && field->text() == index.data(Qt::EditRole).toString())
        return;
    QStyledItemDelegate::setEditorData(editor, index);
}

void NameDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &) const
{
    editor->setGeometry(option.rect);
    auto *field = qobject_cast<QLineEdit *>(editor);
    if (!field)
        return;
    QStyleOptionFrame frame;
    frame.initFrom(field);
    frame.rect = field->rect();
    frame.lineWidth = 0; // the editor has no frame
    const int contentsLeft =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field).left();
    // Lines the editor's text up with the painted text, so that it does not jump when editing
    // starts. With an indent of 5 and contents starting at 1, the margin is 5 - 1 - 2 = 2.
    field->setTextMargins(leftTextIndent() - contentsLeft - LineEditTextMargin, 0, 0, 0);
}

bool NameDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    showCutCellText(event->globalPos(), view->viewport(), option.rect, index.data().toString(),
                    index.column() == 0);
    return true;
}

QWidget *NameDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    // Taken before the editor's text is connected to the model, so it is the name as it stood
    // before typing.
    editor->setProperty(OriginalName, index.data(Qt::EditRole));
    editor->setProperty(EditedRow, index.row());
    editor->setFrame(false);
    editor->setValidator(new Latin1Validator(editor));
    editor->installEventFilter(m_grid);
    // The name in the table follows the editor on every change.
    const QPersistentModelIndex cell(index);
    // The persistent index keeps pointing at the same cell if rows are inserted or removed while
    // the editor is open.
    connect(editor, &QLineEdit::textChanged, m_grid,
            [this, cell](const QString &text) { m_grid->nameModel()->setTypedName(cell, text); });
    return editor;
}

} // namespace kez
