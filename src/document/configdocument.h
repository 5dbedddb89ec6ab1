#pragma once

#include "config/configmodel.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QUndoStack>

namespace kez {

/// The open configuration: the model that every page shows and edits, what is open (a file,
/// a unit, a template), the writer's text as it was last loaded, saved or sent, and whether
/// anything is loaded. It has no widgets, so its rules can be used and tested without a
/// window.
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
        QByteArray savedText;
    };

    using QObject::QObject;

    ConfigModel &model() { return m_model; }
    const ConfigModel &model() const { return m_model; }
    /// What is open, as the title names it: a file name, a unit or a template; empty when
    /// nothing was ever loaded.
    QString name() const { return m_name; }
    /// Whether a configuration is loaded, rather than the empty state after a reset.
    bool isLoaded() const { return m_loaded; }

    /// Back to the empty state: the model at its reset values, nothing open or loaded.
    void reset();
    /// Applies a configuration text to the model, as a load does after a reset; the
    /// reader's log lines go to `log`.
    void read(QByteArrayView text, QByteArrayList *log);
    /// The model now holds a loaded configuration, unchanged from what was loaded.
    void setLoaded();
    State state() const { return {m_model, m_name, m_savedText}; }
    /// Puts back a document taken with state(); it counts as loaded.
    void restore(const State &state);
    /// Notes that the configuration as it stands is what `name` holds: a file saved, a unit
    /// sent to or read from, a template.
    void markSaved(const QString &name);

    /// Whether the loaded configuration differs from the text it had when last loaded,
    /// saved or sent.
    bool isModified() const;
    /// Tells modifiedChanged when edits of the model changed whether it is modified.
    void checkModified();

    /// The edit history; loading a configuration starts a new one.
    QUndoStack *undoStack() { return &m_undoStack; }
    /// Makes the edits of the model since the last record one step of the history, named
    /// after what changed ("Zone 3 volume"); a change of the shown zone, favorite or
    /// preset alone is no step.
    void recordEdit();
    /// Replaces the model, as undo and redo do, and tells `changed`.
    void replaceModel(const ConfigModel &model);

signals:
    void modifiedChanged(bool modified);
    /// The model was replaced by undo or redo: the pages show it again.
    void changed();

private:
    ConfigModel m_model = programStartModel();
    QString m_name;
    QByteArray m_savedText; ///< the writer's text when last loaded, saved or sent
    bool m_loaded = false;
    bool m_modified = false;
    ConfigModel m_recorded = m_model; ///< the model as the history last saw it
    QUndoStack m_undoStack;
};

} // namespace kez
