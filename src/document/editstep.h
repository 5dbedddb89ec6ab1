// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settingedit.h"

#include "config/configmodel.h"

#include <QUndoCommand>

#include <optional>

namespace kez {

class ConfigDocument;

/// One step of the edit history: the configuration before and after a user's edit (a
/// slider drag, a name, a matrix change, a network field) or a command's replacement. The
/// configuration carries the zone, favorite and preset that were shown, so undoing brings
/// them back. A step made by an edit stays open while its control is held, and the edits
/// that follow on the same setting merge into it.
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

    /// `changed` names an item the step changed, for a command's replacement: undoing and
    /// redoing the step show that item.
    EditStep(ConfigDocument &document, ConfigModel before, ConfigModel after, const QString &text,
             Made made = AlreadyDone, std::optional<SettingEdit> changed = std::nullopt);
    /// The step of a user's edit, already in the model.
    EditStep(ConfigDocument &document, ConfigModel before, ConfigModel after, const QString &text,
             const SettingEdit &edit);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

    /// The edit that made the step; none for a command's replacement.
    const std::optional<SettingEdit> &edit() const { return m_edit; }
    /// Whether edits of the same setting still merge into the step.
    bool isOpen() const { return m_edit && m_edit->hold != SettingEdit::Hold::Released; }
    void close();
    const ConfigModel &before() const { return m_before; }

private:
    /// What undo and redo show: the edit that made the step, else `changed`.
    const SettingEdit *shownEdit() const;

    ConfigDocument &m_document;
    ConfigModel m_before;
    ConfigModel m_after;
    std::optional<SettingEdit> m_edit;
    std::optional<SettingEdit> m_changed;
    bool m_done; ///< the model holds `after`
    bool m_undone = false; ///< redoing then goes back to a step taken before
};

} // namespace kez
