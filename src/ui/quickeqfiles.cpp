// SPDX-License-Identifier: GPL-3.0-or-later
#include "quickeqfiles.h"

#include "bandsliders.h"
#include "dialogs.h"

#include "config/wholefile.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

namespace kez {

QuickEqFiles::QuickEqFiles(QString folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder))
{}

// A folder named "bin" is where an installed program lives (/usr/bin, ~/.local/bin): the
// presets do not belong there even when it can be written, as root can.
QString QuickEqFiles::defaultFolder(const QString &programFolder)
{
    const QFileInfo folder(programFolder);
    if (folder.isWritable() && folder.fileName() != QLatin1String("bin"))
        return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kez-config/eq");
}

void QuickEqFiles::setFolder(const QString &folder)
{
    m_folder = folder;
    scanEqFiles();
}

void QuickEqFiles::scanEqFiles()
{
    m_entries = listEqFiles(m_folder);
    emit entriesChanged();
}

QString QuickEqFiles::pathOf(const EqFileEntry &entry) const
{
    return QDir(m_folder).filePath(entry.fileName);
}

void QuickEqFiles::load(int index, BandSliderBank &bands) const
{
    if (index < 0 || index >= m_entries.size())
        return;
    QByteArray text;
    QString error;
    if (!readWholeFile(pathOf(m_entries[index]), text, error))
        return; // an unreadable file moves nothing, quietly
    bands.setPositions(readEqPositions(text));
}

void QuickEqFiles::save(const EqCurve &curve, QWidget *dialogParent)
{
    QDir().mkpath(m_folder); // the user's own folder exists from the first save on
    const QString path =
        askSaveFileName(dialogParent, {m_folder, {}, tr("EQ files (*.eq)"), QStringLiteral("eq")});
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !confirmOverwrite(dialogParent, path))
        return;
    QString error;
    if (!writeWholeFile(path, eqFileText(curve), error)) {
        showError(dialogParent,
                  tr("Cannot save %1: %2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    scanEqFiles();
}

void QuickEqFiles::remove(int index, QWidget *dialogParent)
{
    if (index < 0 || index >= m_entries.size())
        return;
    const EqFileEntry entry = m_entries[index];
    const QString path = pathOf(entry);
    if (QFileInfo::exists(path) && confirm(dialogParent, tr("Delete EQ: ") + entry.name + u'?'))
        QFile::remove(path);
    scanEqFiles();
}

} // namespace kez
