// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecommands.h"

#include "config/configwriter.h"
#include "config/wholefile.h"
#include "report/reportfile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>

namespace kez {

namespace {

/// Where the .kez dialogs opened last, between runs.
const QString LastFolderKey = QStringLiteral("files/lastFolder");

} // namespace

// Both references are kept, not copied, so the document and the front end must outlive this
// object.
FileCommands::FileCommands(ConfigDocument &document, LinkFrontEnd &frontEnd, QObject *parent)
    : QObject(parent), m_document(document), m_frontEnd(frontEnd)
{
}

QString FileCommands::chooseFileToRead() const
{
    return m_frontEnd.chooseFileToOpen(dialogFolder(), m_lastFileRead);
}

QString FileCommands::readIntoDocument(const QString &path)
{
    // Remembered before the read is tried, so even after a failure the next dialog opens in this
    // folder.
    m_lastFileRead = path;
    rememberFolder(path);
    QByteArray text;
    QString error;
    if (!readWholeFile(path, text, error)) {
        const QString failure = tr("Cannot read %1: %2").arg(path, error);
        // Only the status is told here; the caller gets the reason back and shows the message
        // itself, together with what became of the configuration that was open.
        emit statusChanged(u' ' + failure);
        return failure;
    }
    // The order matters: load() reads text(), so the text goes in first, and markSavedToFile()
    // records the configuration as it stands, so it has to follow the load.
    m_document.setText(text);
    emit done(tr("Import complete from file: ") + QFileInfo(path).absoluteFilePath());
    m_document.load();
    m_document.markSavedToFile(path);
    return {};
}

QString FileCommands::chooseFileToWrite()
{
    const QString path =
        m_frontEnd.chooseFileToSave(dialogFolder(), QFileInfo(m_lastFileRead).fileName());
    if (!path.isEmpty())
        rememberFolder(path);
    return path;
}

bool FileCommands::writeFile(const QString &path, const QByteArrayList &lines)
{
    QString error;
    if (!writeKezFile(path, lines, error)) {
        showFailure(tr("Cannot save %1: %2").arg(path, error));
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the document modified and the
    // save question still comes. It marks the current model as saved, so `lines` must have been
    // written from that model.
    m_document.markSavedToFile(path);
    emit done(tr("Saved to %1").arg(QFileInfo(path).absoluteFilePath()));
    return true;
}

void FileCommands::saveInPlace()
{
    // Needs an open file: LinkController::save() turns to an Export when filePath() is empty. The
    // output shows the lines even if the write then fails.
    const QByteArrayList lines = writeConfiguration(m_document.model());
    emit outputReplaced(lines);
    writeFile(m_document.filePath(), lines);
}

// Save goes to the open file; a configuration without one (from a unit, a template) is
// exported to a file the user chooses, never sent to a unit, so the question names a file
// even then. A save that fails or is cancelled keeps the configuration open.
bool FileCommands::settleUnsavedChanges(Closing closing)
{
    if (!m_document.isModified())
        return true;
    QString path = m_document.filePath();
    const QString where = path.isEmpty() ? tr("a file") : QFileInfo(path).fileName();
    QString question;
    switch (closing) {
    case Closing::Window:
        question = tr("Save the changes to %1 before closing?");
        break;
    case Closing::Import:
        question = tr("Save the changes to %1 before importing?");
        break;
    case Closing::Template:
        question = tr("Save the changes to %1 before starting a new configuration?");
        break;
    }
    // With /home/site.kez open and the window closing, the question reads "Save the changes to
    // site.kez before closing?".
    switch (m_frontEnd.askToSave(question.arg(where), !path.isEmpty())) {
    case LinkFrontEnd::SaveChoice::Cancel:
        return false;
    case LinkFrontEnd::SaveChoice::DontSave:
        return true;
    case LinkFrontEnd::SaveChoice::Save:
        break;
    }
    if (path.isEmpty())
        path = chooseFileToWrite();
    // A cancelled file dialog leaves the path empty, which counts as false like a failed write, so
    // the closing stops.
    return !path.isEmpty() && writeFile(path, writeConfiguration(m_document.model()));
}

void FileCommands::loadTemplate(UnitModel unit)
{
    const bool kez8 = unit == UnitModel::Kez8;
    // Replaces the document without asking, so unsaved changes must be settled before the call.
    // The name is set last because the reset inside loadText() clears it.
    m_document.loadText(joinKezLines(templateLines(unit)));
    emit done(kez8 ? tr("Loaded New KEZ-8 Template") : tr("Loaded New KEZ-16 Template"));
    m_document.markSaved(kez8 ? tr("New KEZ-8") : tr("New KEZ-16"));
}

void FileCommands::saveReport()
{
    const std::optional<LinkFrontEnd::ReportPeople> people = m_frontEnd.askReportPeople();
    const QString path =
        people ? m_frontEnd.chooseReportFile(m_document.fileBaseName() + QStringLiteral(".pdf"))
               : QString();
    // Cancelling either dialog ends here, so `people` holds a value below.
    if (path.isEmpty())
        return;
    ReportDetails details = m_document.reportDetails();
    details.made = QDateTime::currentDateTime();
    details.site = people->site;
    details.customer = people->customer;
    details.technician = people->technician;
    QString error;
    if (!writeReportFile(ConfigurationReport(m_document.model(), details), path, error))
        showFailure(tr("Cannot save %1: %2").arg(path, error));
    else
        emit done(tr("Report saved to %1").arg(QFileInfo(path).absoluteFilePath()));
}

QString FileCommands::dialogFolder() const
{
    // A file read in this run wins over the stored folder: after reading /a/x.kez and saving to
    // /b/y.kez, the next dialog still opens in /a, while a new run starts in /b.
    if (!m_lastFileRead.isEmpty())
        return QFileInfo(m_lastFileRead).path();
    return QSettings().value(LastFolderKey).toString();
}

void FileCommands::rememberFolder(const QString &path)
{
    // Stored as an absolute path, since a relative one would depend on the working directory of a
    // later run.
    QSettings().setValue(LastFolderKey, QFileInfo(path).absolutePath());
}

void FileCommands::showFailure(const QString &message)
{
    emit statusChanged(u' ' + message);
    m_frontEnd.showError(message);
}

} // namespace kez
