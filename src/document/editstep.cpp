#include "editstep.h"

#include "configdocument.h"

namespace kez {

EditStep::EditStep(ConfigDocument &document, ConfigModel before, ConfigModel after,
                   const QString &text, Made made)
    : QUndoCommand(text), m_document(document), m_before(std::move(before)),
      m_after(std::move(after)), m_done(made == AlreadyDone)
{}

void EditStep::undo()
{
    m_document.replaceModel(m_before);
    m_done = false;
}

void EditStep::redo()
{
    // Pushing a step redoes it; a user's edit is already in the model then.
    if (m_done)
        return;
    m_document.replaceModel(m_after);
    m_done = true;
}

} // namespace kez
