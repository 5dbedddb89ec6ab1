// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configdocument.h"
#include "linkfrontend.h"

#include "config/templates.h"

#include <QByteArrayList>
#include <QObject>

namespace kez {

/// The file commands of the window, without the window: reading and writing .kez files,
/// Save, the save question before a configuration is closed, the templates and the report.
/// None of them uses a link; the link commands call them where a mode means a file.
class FileCommands : public QObject
{
    Q_OBJECT

public:
    FileCommands(ConfigDocument &document, LinkFrontEnd &frontEnd, QObject *parent = nullptr);

    /// A .kez file to read, asked for beside the last one; empty when cancelled.
    QString chooseFileToRead() const;
    /// Loads the file at `path` into the document, as what that file holds. On failure the
    /// document is as it was and the message says why; empty on success.
    QString readIntoDocument(const QString &path);
    /// A .kez file to write, asked for; empty when cancelled.
    QString chooseFileToWrite();
    /// Writes `lines` to `path`; then the document is what that file holds. A failure is
    /// told in the status and a message.
    bool writeFile(const QString &path, const QByteArrayList &lines);
    /// Writes the open configuration to the open file, in place.
    void saveInPlace();
    /// What is about to close the open configuration, as the save question names it.
    enum class Closing
    {
        Window,   ///< "before closing"
        Import,   ///< "before importing"
        Template, ///< "before starting a new configuration"
    };
    /// Before the open configuration is closed or replaced by `closing`: unsaved changes
    /// are saved, dropped or kept, as the user answers. True when closing may go on.
    bool settleUnsavedChanges(Closing closing);
    /// The built-in template of `unit` in place of the open configuration.
    void loadTemplate(UnitModel unit);
    /// "Save Report...": the handover document of the open configuration, HTML or PDF.
    void saveReport();

signals:
    /// What went wrong, for the status line: " Cannot save ...".
    void statusChanged(const QString &text);
    /// What a command did, until the next edit makes it old: "Saved to /home/site.kez".
    void done(const QString &what);
    /// The lines a save writes, to be shown in place of the output.
    void outputReplaced(const QByteArrayList &lines);

private:
    /// Where the .kez dialogs open: beside the last file read, or in the folder remembered
    /// from an earlier run.
    QString dialogFolder() const;
    void rememberFolder(const QString &path);
    /// Says why a command failed, in the status line and in a message.
    void showFailure(const QString &message);

    ConfigDocument &m_document;
    LinkFrontEnd &m_frontEnd;
    QString m_lastFileRead;
};

} // namespace kez
