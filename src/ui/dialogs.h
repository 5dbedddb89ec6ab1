// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

namespace kez {

/// What a file dialog starts with.
struct FileRequest
{
    QString directory;
    QString fileName;
    QString filter;        ///< in Qt's form, "Name (*.ext)", several joined by ";;"
    QString defaultSuffix; ///< added to a name typed without an extension
};

/// Asks for a file to save to; an empty result means the user cancelled. The dialog does
/// not ask about an existing file itself: the caller does, with `confirmOverwrite`.
QString askSaveFileName(QWidget *parent, const FileRequest &request);

/// Asks for an existing file to open; an empty result means the user cancelled.
QString askOpenFileName(QWidget *parent, const FileRequest &request);

/// Asks for one or more existing files to open; an empty result means the user cancelled.
QStringList askOpenFileNames(QWidget *parent, const FileRequest &request);

/// A modal question with the buttons OK and Cancel; true for OK. Cancel is the default
/// answer, so that Enter alone never agrees.
bool confirm(QWidget *parent, const QString &question);

/// A question about unsaved changes with the buttons Save, Don't Save and Cancel; returns
/// QMessageBox::Save, Discard or Cancel (also for Escape). Save is the default answer when
/// `saveByDefault`, else Cancel, so that Enter never drops the changes.
int askToSave(QWidget *parent, const QString &question, bool saveByDefault);

/// "File <path> exists. Overwrite?"; true when the user answers OK.
bool confirmOverwrite(QWidget *parent, const QString &path);

/// A modal error message with one OK button.
void showError(QWidget *parent, const QString &message);

/// The box that "About" shows, deleted when closed; the caller runs it.
QMessageBox *createAboutBox(QWidget *parent);

} // namespace kez
