// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include "kezversion.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kez {

namespace {

// Builds and runs the modal file dialogs and message boxes that ask the user something. Both
// single-file functions take the first entry of the list that askFileNames returns, while opening
// several files uses the whole list. A cancelled file dialog gives an empty list and so an empty
// name. The message boxes live on the stack until they are answered, except the About box, which
// is handed to the caller before it is shown.
QStringList askFileNames(QWidget *parent, const FileRequest &request,
                         QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    // Without this option the dialog would ask about an existing file itself, and the user would
    // be asked a second time by confirmOverwrite.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.directory.isEmpty())
        dialog.setDirectory(request.directory);
    // "A (*.a);;B (*.b)" becomes two entries in the dialog's filter box.
    dialog.setNameFilters(request.filter.split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

// value(0) turns the empty list of a cancelled dialog into an empty string, where first() would
// need an entry.
QString askFileName(QWidget *parent, const FileRequest &request, QFileDialog::AcceptMode mode)
{
    return askFileNames(parent, request, mode,
                        mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                        : QFileDialog::ExistingFile)
        .value(0);
}

} // namespace

QString askSaveFileName(QWidget *parent, const FileRequest &request)
{
    return askFileName(parent, request, QFileDialog::AcceptSave);
}

QString askOpenFileName(QWidget *parent, const FileRequest &request)
{
    return askFileName(parent, request, QFileDialog::AcceptOpen);
}

QStringList askOpenFileNames(QWidget *parent, const FileRequest &request)
{
    return askFileNames(parent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

bool confirm(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Question, QObject::tr("Confirm"), question,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

int askToSave(QWidget *parent, const QString &question, bool saveByDefault)
{
    QMessageBox box(QMessageBox::Question, QObject::tr("Unsaved Changes"), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // Only the captions change; each button keeps its standard role, so the result can still be
    // read as Save, Discard or Cancel.
    box.button(QMessageBox::Save)->setText(QObject::tr("&Save"));
    box.button(QMessageBox::Discard)->setText(QObject::tr("Do&n't Save"));
    box.button(QMessageBox::Cancel)->setText(QObject::tr("Cancel"));
    box.setDefaultButton(saveByDefault ? QMessageBox::Save : QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // Closing the box without a click makes the escape button the clicked one, so this returns
    // Cancel then.
    return box.standardButton(box.clickedButton());
}

bool confirmOverwrite(QWidget *parent, const QString &path)
{
    // The native separators are for display only. As confirm defaults to Cancel, Enter alone keeps
    // the existing file.
    return confirm(parent, QObject::tr("File ") + QDir::toNativeSeparators(path) +
                               QObject::tr(" exists. Overwrite?"));
}

void showError(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QObject::tr("Error"), message, QMessageBox::Ok, parent);
    box.exec();
}

QMessageBox *createAboutBox(QWidget *parent)
{
    auto *box = new QMessageBox(
        QMessageBox::Information, QObject::tr("Information"),
        QObject::tr("KEZ Configuration Utility") + u'\n' + QObject::tr("July 2011 - v1.2") + u'\n' +
            QObject::tr("Version %1").arg(QLatin1StringView(Version)),
        QMessageBox::Ok, parent);
    // Closing the box deletes it, so it must be on the heap and the pointer must not be used
    // afterwards.
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace kez
