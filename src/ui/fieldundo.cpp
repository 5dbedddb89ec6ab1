// SPDX-License-Identifier: GPL-3.0-or-later
#include "fieldundo.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace kez {

void FieldUndo::install(QLineEdit *field)
{
    field->installEventFilter(new FieldUndo(field));
}

// A field claims the undo keys before any shortcut sees them; left unclaimed, they go to
// the window's Undo and Redo.
bool FieldUndo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool nothingToUndo = key->matches(QKeySequence::Undo) && !field->isUndoAvailable();
    const bool nothingToRedo = key->matches(QKeySequence::Redo) && !field->isRedoAvailable();
    if (!nothingToUndo && !nothingToRedo)
        return false;
    event->ignore();
    return true;
}

} // namespace kez
