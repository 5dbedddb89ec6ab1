#include "editstep.h"

#include "configdocument.h"

namespace kez {

EditStep::EditStep(ConfigDocument &document, ConfigModel before, ConfigModel after,
                   const QString &text)
    : QUndoCommand(text), m_document(document), m_before(std::move(before)),
      m_after(std::move(after))
{}

void EditStep::undo()
{
    m_document.replaceModel(m_before);
    m_done = false;
}

void EditStep::redo()
{
    // Pushing a step redoes it; the edit is already in the model then.
    if (m_done)
        return;
    m_document.replaceModel(m_after);
    m_done = true;
}

} // namespace kez
