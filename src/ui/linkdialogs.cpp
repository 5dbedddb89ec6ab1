// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkdialogs.h"

#include "dialogs.h"
#include "differencesdialog.h"
#include "inputquerydialog.h"
#include "mainwindow.h"
#include "reportdetailsdialog.h"
#include "serialportdialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace kez {

namespace {

// Gives the open and save dialogs for .kez files the same filter and default suffix; `folder` and
// `file` say where the dialog starts.
FileRequest kezFile(const QString &folder, const QString &file)
{
    return {folder, file, QStringLiteral("KEZ files (*.kez);;All Files (*)"),
            QStringLiteral("kez")};
}

} // namespace

LinkFrontEnd::SaveChoice LinkDialogs::askToSave(const QString &question, bool saveByDefault)
{
    // The kez:: prefix reaches the free function; without it the name would find this member,
    // which hides it. The same holds in confirm() and showError(). Whatever is neither Save nor
    // Discard counts as Cancel.
    switch (kez::askToSave(&m_window, question, saveByDefault)) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::DontSave;
    default:
        return SaveChoice::Cancel;
    }
}

bool LinkDialogs::confirm(const QString &question)
{
    return kez::confirm(&m_window, question);
}

bool LinkDialogs::confirmLimitAndSend(const QString &question)
{
    QMessageBox box(QMessageBox::Warning, QObject::tr("Values Outside Their Ranges"), question,
                    QMessageBox::Cancel, &m_window);
    // The box's own button has no standard code to compare exec() with, so the answer is read from
    // clickedButton(). Enter and Escape both lead to Cancel, which sends nothing.
    QPushButton *limit = box.addButton(QObject::tr("&Limit and Send"), QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == limit;
}

QString LinkDialogs::chooseFileToOpen(const QString &folder, const QString &file)
{
    return askOpenFileName(&m_window, kezFile(folder, file));
}

QString LinkDialogs::chooseFileToSave(const QString &folder, const QString &file)
{
    const QString path = askSaveFileName(&m_window, kezFile(folder, file));
    // A refused overwrite gives the same empty path as a cancelled dialog, so callers treat both
    // as no choice and the dialog does not reopen.
    if (path.isEmpty() || (QFileInfo::exists(path) && !confirmOverwrite(&m_window, path)))
        return {};
    return path;
}

bool LinkDialogs::askHost(QString &host)
{
    // `host` changes on OK alone; the last text is the example shown in the empty field.
    return InputQueryDialog::inputQuery(&m_window, tr("Enter the address for the KEZ"),
                                        tr("Hostname or IP Address: "), host,
                                        tr("10.0.0.5 or 127.0.0.1:2323"));
}

bool LinkDialogs::chooseSerialPort(QString &device)
{
    return SerialPortDialog::choose(&m_window, device);
}

void LinkDialogs::showError(const QString &message)
{
    kez::showError(&m_window, message);
}

void LinkDialogs::showInformation(const QString &title, const QString &message)
{
    QMessageBox::information(&m_window, title, message);
}

void LinkDialogs::showDifferences(const QString &heading,
                                  const QList<SettingDifference> &differences)
{
    DifferencesDialog dialog(heading, differences, &m_window);
    dialog.exec();
}

// Cancel is the default button: a stray Enter neither sends nor replaces anything.
LinkFrontEnd::LiveChoice LinkDialogs::chooseLiveSide(const LiveQuestion &question)
{
    DifferencesDialog dialog(question.heading, question.differences, &m_window);
    dialog.setWindowTitle(tr("Live Tuning"));
    dialog.setApart(tr("Not sent while live (Export sends them):"), question.notSentLive);
    // The reason for withholding "Send Mine" comes before the list of raises, which matters only
    // when that button is offered.
    if (!question.cannotSendMine.isEmpty())
        dialog.setNote(tr("\"Send Mine\" is not offered: %1.").arg(question.cannotSendMine));
    else if (!question.raises.isEmpty())
        dialog.setNote(tr("Louder with \"Send Mine\":") + u'\n' + question.raises.join(u'\n'));
    QDialogButtonBox *buttons = dialog.buttons();
    // Deletes the dialog's standard buttons, so that the choices below are the whole set.
    buttons->clear();
    QPushButton *mine = nullptr;
    if (question.cannotSendMine.isEmpty())
        mine = buttons->addButton(tr("&Send Mine"), QDialogButtonBox::AcceptRole);
    QPushButton *units = buttons->addButton(tr("&Take the Unit's"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setDefault(true);
    QAbstractButton *chosen = nullptr;
    // Both choices have the accept role, so the result of exec() could not tell them apart; the
    // clicked button is noted instead.
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog,
                     [&chosen](QAbstractButton *button) { chosen = button; });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
    // `mine` is null when it was not offered, and `chosen` is null when the dialog is closed
    // without a click. Without the first test those two nulls would match and count as "Send
    // Mine".
    if (mine && chosen == mine)
        return LiveChoice::SendMine;
    if (chosen == units)
        return LiveChoice::TakeUnits;
    return LiveChoice::Cancel;
}

std::optional<LinkFrontEnd::ReportPeople> LinkDialogs::askReportPeople()
{
    ReportDetailsDialog details(&m_window);
    if (details.exec() != QDialog::Accepted)
        return std::nullopt;
    // Details are remembered after acceptance, so a cancelled dialog stores nothing. The empty
    // optional tells cancelling apart from fields left blank.
    details.remember();
    return ReportPeople{details.site(), details.customer(), details.technician()};
}

QString LinkDialogs::chooseReportFile(const QString &file)
{
    // No folder is suggested, just the file name; PDF is the first filter and the default suffix.
    const QString path =
        askSaveFileName(&m_window, {QString(), file, tr("PDF files (*.pdf);;HTML files (*.html)"),
                                    QStringLiteral("pdf")});
    if (path.isEmpty() || (QFileInfo::exists(path) && !confirmOverwrite(&m_window, path)))
        return {};
    return path;
}

} // namespace kez
