// SPDX-License-Identifier: GPL-3.0-or-later
#include "editstep.h"

#include "configdocument.h"

namespace kez {

namespace {

constexpr int SettingEditId = 1;

} // namespace

EditStep::EditStep(ConfigDocument &document, ConfigModel before, ConfigModel after,
                   const QString &text, Made made, std::optional<SettingEdit> changed)
    : QUndoCommand(text), m_document(document), m_before(std::move(before)),
      m_after(std::move(after)), m_changed(std::move(changed)), m_done(made == AlreadyDone)
{}

EditStep::EditStep(ConfigDocument &document, ConfigModel before, ConfigModel after,
                   const QString &text, const SettingEdit &edit)
    : EditStep(document, std::move(before), std::move(after), text, AlreadyDone)
{
    m_edit = edit;
}

void EditStep::undo()
{
    close();
    m_document.replaceModel(m_before, shownEdit());
    m_done = false;
    m_undone = true;
}

void EditStep::redo()
{
    // Pushing a step redoes it; a user's edit is already in the model then, and a command's
    // replacement leaves shown what the user looks at.
    if (m_done)
        return;
    m_document.replaceModel(m_after, m_undone ? shownEdit() : nullptr);
    m_done = true;
}

const SettingEdit *EditStep::shownEdit() const
{
    if (m_edit)
        return &*m_edit;
    return m_changed ? &*m_changed : nullptr;
}

int EditStep::id() const
{
    return m_edit ? SettingEditId : -1;
}

// The next edit of a held control joins the step; its hold says whether the control is
// still held.
bool EditStep::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const EditStep *>(other);
    if (!isOpen() || !next->m_edit || !m_edit->sameSettingAs(*next->m_edit))
        return false;
    m_after = next->m_after;
    m_edit = next->m_edit;
    setObsolete(m_after == m_before); // back where it began: no step
    return true;
}

void EditStep::close()
{
    if (m_edit)
        m_edit->hold = SettingEdit::Hold::Released;
}

} // namespace kez
