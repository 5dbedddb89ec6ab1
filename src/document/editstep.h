#pragma once

#include "config/configmodel.h"

#include <QUndoCommand>

namespace kez {

class ConfigDocument;

/// One step of the edit history: the configuration before and after a user's edit (a
/// slider drag, a committed name, a matrix change, a network field). The configuration
/// carries the zone, favorite and preset that were shown, so undoing brings them back.
class EditStep : public QUndoCommand
{
public:
    /// Whether the model already holds `after` when the step is pushed: a user's edit
    /// does, a replacement made by a command does not.
    enum Made
    {
        AlreadyDone,
        NotYetDone,
    };

    EditStep(ConfigDocument &document, ConfigModel before, ConfigModel after,
             const QString &text, Made made = AlreadyDone);

    void undo() override;
    void redo() override;

private:
    ConfigDocument &m_document;
    ConfigModel m_before;
    ConfigModel m_after;
    bool m_done; ///< the model holds `after`
};

} // namespace kez
