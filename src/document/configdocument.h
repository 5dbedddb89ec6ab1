// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settingedit.h"

#include "config/configdiff.h"
#include "config/configmodel.h"
#include "link/linecount.h"
#include "report/configurationreport.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>

namespace kez {

class EditStep;

/// The open configuration: the model that every page shows and edits, the text it was read
/// from, what is open (a file, a unit, a template), the writer's text as it was last loaded,
/// saved or sent, and whether anything is loaded. It has no widgets: the window shows what
/// its signals tell, so its rules can be used and tested without a window.
class ConfigDocument : public QObject
{
    Q_OBJECT

public:
    /// The document as it stands, to be put back with restore(): an import keeps it aside
    /// so that a failed one loses nothing.
    struct State
    {
        ConfigModel model;
        QString name;
        QString filePath;
        ConfigHolder holder;
        QByteArray savedText;
        QByteArray text;
        QByteArrayList readLog;
    };

    /// The items the pages show one at a time.
    enum class ShownItem
    {
        Zone,
        Preset,
        Favorite,
    };

    using QObject::QObject;

    /// The configuration; it changes only through the edits and commands below.
    const ConfigModel &model() const { return m_model; }
    /// What is open, as the title names it: a file name, a unit or a template; empty when
    /// nothing was ever loaded.
    QString name() const { return m_name; }
    /// The file open: the one read or last saved to; empty when what is open is a unit or a
    /// template.
    QString filePath() const { return m_filePath; }
    /// What a file made from the document is called, less its suffix: the open file's
    /// name, or what is open with the characters a file name cannot hold made "-"
    /// ("127.0.0.1-2323"); "configuration" when nothing is.
    QString fileBaseName() const;
    /// What holds the configuration as it was last loaded, saved or sent.
    ConfigHolder holder() const { return m_holder; }
    /// Whether a configuration is loaded, rather than the empty state after a reset.
    bool isLoaded() const { return m_loaded; }

    /// The configuration text as it arrived from a file, a unit or a template, with the
    /// lines a transfer logged among it: what a load reads, and what the configuration pane
    /// shows.
    const QByteArray &text() const { return m_text; }
    /// The lines of text(), counted as the pane shows them.
    const LineCount &textLines() const { return m_textLines; }
    void setText(const QByteArray &text);
    void appendText(const QByteArray &bytes);
    /// Adds a line of its own, on a line of its own, to the end of text().
    void appendTextLine(const QByteArray &line);
    /// The reader's log of the last load.
    const QByteArrayList &readLog() const { return m_readLog; }

    /// Back to the empty state: no text, the model at its reset values, nothing open or
    /// loaded.
    void reset();
    /// Reads text() into the model, with zone, favorite and preset 1 shown and held as their
    /// pages show them (limited to their controls' ranges): the model is then loaded,
    /// unchanged, with a new edit history.
    void load();
    /// A reset, then `text` loaded.
    void loadText(const QByteArray &text);
    State state() const
    {
        return {m_model, m_name, m_filePath, m_holder, m_savedText, m_text, m_readLog};
    }
    /// Puts back a document taken with state(); the text stays as it is now unless
    /// `withText`.
    void restore(const State &state, bool withText);
    /// Notes that the configuration as it stands is what `name`, a template, holds.
    void markSaved(const QString &name);
    /// Notes that the configuration as it stands is what the unit `name` holds: it was read
    /// from the unit or sent to it.
    void markUnitHolds(const QString &name);
    /// Notes that the unit `name` holds `sent`: what an Export sent, which edits made while
    /// it ran are not part of.
    void markUnitHolds(const QString &name, const ConfigModel &sent);
    /// Notes that the configuration as it stands is what the file at `path` holds.
    void markSavedToFile(const QString &path);

    /// Whether the loaded configuration differs from the text it had when last loaded,
    /// saved or sent.
    bool isModified() const;
    /// The settings the model holds differently from the configuration as it was last
    /// loaded, saved or sent, in the writer's order.
    QList<SettingDifference> unsavedChanges() const;
    /// What a report of the model says of where it comes from: what is open, what holds it
    /// and the changes that does not hold.
    ReportDetails reportDetails() const;
    /// Tells modifiedChanged when edits of the model changed whether it is modified.
    void checkModified();

    /// The edit history; loading a configuration starts a new one.
    QUndoStack *undoStack() { return &m_undoStack; }
    /// Applies a user's edit to the model as a step of the history, named after what
    /// changed ("Zone 3 volume"), and after who made it when that is not the window's user
    /// ("Zone 3 volume (phone)"): such an edit also shows the zone or preset it changed.
    /// While the edit's control is held, the edits of the same setting that follow join the
    /// step; an edit that changes nothing only ends a hold.
    void edit(const SettingEdit &edit);
    /// The model less a text still being typed: what a unit may be sent.
    const ConfigModel &settledModel() const;
    /// Shows zone, preset or favorite `number`: it becomes the current one, and a zone or
    /// preset is held as its page shows it, limited to its controls' ranges; a step of the
    /// history when that changes it, else no step.
    void showItem(ShownItem item, int number);
    /// Replaces the model, as undo and redo do; `shown` is the edit whose step it was, and
    /// the zone, preset or favorite it changed is the one shown.
    void replaceModel(const ConfigModel &model, const SettingEdit *shown = nullptr);
    /// Replaces the model as one step of the history, named `stepName`. Undoing and redoing
    /// the step show the zone or preset `changed` names, one the replacement changed.
    void adoptModel(const ConfigModel &model, const QString &stepName,
                    const std::optional<SettingEdit> &changed = std::nullopt);

signals:
    /// The document went back to the empty state.
    void cleared();
    /// A configuration was loaded or put back: the pages show the model anew.
    void loaded();
    void textReplaced(const QByteArray &text);
    void textAppended(const QByteArray &bytes);
    /// The name or the saved state changed.
    void nameChanged(const QString &name);
    void modifiedChanged(bool modified);
    /// The model was replaced by undo or redo: the pages show it again.
    void modelReplaced();
    /// Settings of the loaded configuration changed, by an edit, an undo or a redo; the
    /// differences are shown as before -> after.
    void changed(const QList<SettingDifference> &differences);
    /// An edit arrived, or a held one ended: a unit following the document may have
    /// more to be sent.
    void edited();
    /// Undo or redo replaced the model with a step made by `edit`: the window shows where.
    void editShown(const SettingEdit &edit);

private:
    void recordSaved(const QString &name, const QString &filePath, ConfigHolder holder,
                     const ConfigModel &saved);
    /// Edits no longer join the open step.
    void closeOpenStep();
    void showEditedItem(const SettingEdit &edit);
    /// Which of the items shown one at a time `edit` changes, if it changes one.
    static std::optional<ShownItem> itemChangedBy(const SettingEdit &edit);
    /// The number of the zone, preset or favorite `model` shows.
    static int &shownNumber(ConfigModel &model, ShownItem item);

    ConfigModel m_model = programStartModel();
    QString m_name;
    QString m_filePath;
    ConfigHolder m_holder = ConfigHolder::Other;
    QByteArray m_savedText; ///< the writer's text when last loaded, saved or sent
    QByteArray m_text;
    LineCount m_textLines;
    QByteArrayList m_readLog;
    bool m_loaded = false;
    bool m_modified = false;
    QUndoStack m_undoStack;
    EditStep *m_openStep = nullptr; ///< the step on top of the history while its control is held
};

} // namespace kez
