// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolcommands.h"

#include "copyzonesdialog.h"
#include "dialogs.h"
#include "fiteqdialog.h"
#include "latin1.h"

#include "config/counted.h"
#include "config/eqfit.h"
#include "config/namescsv.h"
#include "config/wholefile.h"
#include "config/zonesound.h"
#include "document/configdocument.h"
#include "document/linkcontroller.h"

#include <QFileInfo>
#include <QWidget>

namespace kez {

// Runs the configuration tools that work through a dialog. A command that changes something first
// asks mayChange, then takes the user's choice, edits a copy of the document's model and hands
// that copy back through adoptModel, so cancelling or failing on the way leaves the document
// untouched. Fitting and copying share adoptAsOneStep for this, while the name import adopts its
// model itself. The outcome goes out through statusChanged, and a failure is shown in a message as
// well.
ToolCommands::ToolCommands(ConfigDocument &document, const LinkController &link, QWidget *window)
    : QObject(window), m_document(document), m_link(link), m_window(window)
{
}

bool ToolCommands::mayChange() const
{
    return m_document.isLoaded() && !m_link.busy();
}

void ToolCommands::fitEq(bool preset)
{
    if (!mayChange())
        return;
    // The item number is fixed before the dialog opens, so the dialog's title, the bands changed
    // and the undo caption all speak of the same preset or zone.
    const ConfigModel &model = m_document.model();
    const int item = preset ? model.currentPreset : model.currentZone;
    const QString what = preset ? tr("Preset %1").arg(item) : tr("Zone %1").arg(item);
    FitEqDialog dialog(what, m_window);
    // An accepted dialog may still hold no fit, and the gains are read through fit() below, so
    // both are tested.
    if (dialog.exec() != QDialog::Accepted || !dialog.fit())
        return;
    ConfigModel fitted = m_document.model();
    if (preset)
        fitted.preset(item).bands = dialog.fit()->gains;
    else
        setFittedZoneBands(fitted, item, dialog.fit()->gains);
    adoptAsOneStep(fitted, tr("Fitted %1's EQ").arg(what));
}

void ToolCommands::copyZoneAudio()
{
    if (!mayChange())
        return;
    const int from = m_document.model().currentZone;
    CopyZonesDialog dialog(from, zoneNameList(m_document.model()), m_window);
    if (dialog.exec() != QDialog::Accepted || dialog.targets().isEmpty())
        return;
    ConfigModel copied = m_document.model();
    // The test above ensures that the list has an entry, which targets.first() below relies on.
    const QList<int> targets = dialog.targets();
    copyZoneSound(copied, from, targets, dialog.withLevel());
    // Undo and redo show a zone whose sound changed, not the one it came from.
    adoptAsOneStep(copied,
                   tr("Copied Zone %1's sound to %2")
                       .arg(from)
                       .arg(counted(targets.size(), tr("zone"), tr("zones"))),
                   SettingEdit{.setting = SettingEdit::Setting::ZoneBands,
                               .item = targets.first(),
                               .value = {}});
}

void ToolCommands::importNames()
{
    if (!mayChange())
        return;
    const QString path = askOpenFileName(m_window, {QFileInfo(m_document.filePath()).path(),
                                                    {},
                                                    tr("CSV files (*.csv)"),
                                                    QStringLiteral("csv")});
    if (path.isEmpty())
        return;
    const QString file = QFileInfo(path).fileName();
    QByteArray csv;
    QString error;
    std::optional<QList<NameEntry>> names;
    // A file that cannot be read is not parsed, so names stays empty after either failure and the
    // one test below covers both, with error telling which it was.
    if (readWholeFile(path, csv, error))
        names = readNamesCsv(csv, m_document.model(), error);
    if (!names) {
        showFailure(tr("%1: %2. No name was changed.").arg(file, error));
        return;
    }
    ConfigModel named = m_document.model();
    applyNames(named, *names);
    // Adopted directly rather than through adoptAsOneStep, because the undo caption names just the
    // file while the status line gives the count and the full path.
    m_document.adoptModel(named, tr("Imported names from %1").arg(file));
    emit statusChanged(
        tr(" Imported %1 from %2").arg(counted(names->size(), tr("name"), tr("names")), path));
}

void ToolCommands::exportNames()
{
    // Exporting only reads the model, so unlike the other commands it needs a loaded document but
    // does not ask whether the link is busy.
    if (!m_document.isLoaded())
        return;
    const QString path =
        askSaveFileName(m_window, {QFileInfo(m_document.filePath()).path(),
                                   m_document.fileBaseName() + QStringLiteral("-names.csv"),
                                   tr("CSV files (*.csv)"), QStringLiteral("csv")});
    // An empty path means no file was chosen; an existing file is written over only after the user
    // confirms it.
    if (path.isEmpty() || (QFileInfo::exists(path) && !confirmOverwrite(m_window, path)))
        return;
    QString error;
    // With a byte-order mark, so that spreadsheet programs read accents right.
    if (!writeWholeFile(path, "\xEF\xBB\xBF" + namesCsv(m_document.model()), error))
        showFailure(tr("Cannot save %1: %2").arg(path, error));
    else
        emit statusChanged(tr(" Names exported to %1").arg(QFileInfo(path).absoluteFilePath()));
}

void ToolCommands::adoptAsOneStep(const ConfigModel &changed, const QString &caption,
                                  const std::optional<SettingEdit> &changedItem)
{
    m_document.adoptModel(changed, caption, changedItem);
    emit statusChanged(u' ' + caption);
}

void ToolCommands::showFailure(const QString &message)
{
    emit statusChanged(u' ' + message);
    showError(m_window, message);
}

} // namespace kez
