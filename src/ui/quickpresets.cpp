/*
 * Keeps a listing of the EQ preset files in one folder and offers loading, saving and deleting
 * them through a small group of widgets. User actions in the group go to the shared QuickEqFiles,
 * which reads or writes the file and, after a save or delete, lists the folder again. The new
 * listing is announced by entriesChanged, on which each connected group refills its combo box and
 * drops its selection. Indexes passed to load() and remove() are positions in that listing, so
 * combo box rows must stay in the same order as m_entries.
 */
#include "quickpresets.h"

#include "bandsliders.h"
#include "dialogs.h"

#include "config/kezfile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

namespace kez {

// Nothing is listed here: entries() stays empty until scanEqFiles() or setFolder() runs.
QuickEqFiles::QuickEqFiles(QString folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder))
{}

QString QuickEqFiles::defaultFolder(const QString &programFolder)
{
    if (QFileInfo(programFolder).isWritable())
        return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/eq");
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
    // The combo box gives -1 when nothing is selected, which ends here without touching the
    // sliders.
    if (index < 0 || index >= m_entries.size())
        return;
    QFile file(pathOf(m_entries[index]));
    if (!file.open(QIODevice::ReadOnly))
        return;
    bands.setPositions(readEqPositions(file.readAll()));
}

void QuickEqFiles::save(const EqCurve &curve, QWidget *dialogParent)
{
    QDir().mkpath(m_folder); // the user's own folder exists from the first save on
    const QString path =
        askSaveFileName(dialogParent, {m_folder, {}, tr("EQ files (*.eq)"), QStringLiteral("eq")});
    // An empty path ends the save before anything is written.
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
    // Reached after a successful write alone; a failed one keeps the old listing and the
    // selections.
    scanEqFiles();
}

void QuickEqFiles::remove(int index, QWidget *dialogParent)
{
    if (index < 0 || index >= m_entries.size())
        return;
    // A copy, because scanEqFiles() replaces m_entries: a reference would dangle if the folder
    // were listed again while the question is open.
    const EqFileEntry entry = m_entries[index];
    const QString path = pathOf(entry);
    // A file that has already gone is not asked about; the new listing below just drops its entry.
    // That listing is made after a "no" as well, so the selection is lost then too.
    if (QFileInfo::exists(path) && confirm(dialogParent, tr("Delete EQ: ") + entry.name + u'?'))
        QFile::remove(path);
    scanEqFiles();
}

QuickPresetGroup::QuickPresetGroup(QuickEqFiles &files, BandSliderBank &bands, QWidget *parent)
    : QWidget(parent), m_files(files), m_bands(bands)
{
    auto *caption = new QLabel(tr("Quick EQ Presets"), this);
    caption->setGeometry(0, 0, 130, 16);
    m_list = new QComboBox(this);
    m_list->setAccessibleName(tr("Quick EQ Presets"));
    m_list->setGeometry(0, 18, 130, 24);
    m_save = new QPushButton(tr("Save"), this);
    m_save->setGeometry(0, 48, 62, 26);
    m_delete = new QPushButton(tr("Delete"), this);
    m_delete->setGeometry(68, 48, 62, 26);
    setFixedSize(130, 74);

    connect(m_list, &QComboBox::activated, this,
            [this](int index) { m_files.load(index, m_bands); });
    connect(m_save, &QPushButton::clicked, this,
            [this] { m_files.save(m_bands.positions(), window()); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { m_files.remove(m_list->currentIndex(), window()); });
    connect(&m_files, &QuickEqFiles::entriesChanged, this, &QuickPresetGroup::showEntries);
    showEntries();
}

void QuickPresetGroup::showEntries()
{
    // Clearing and refilling would otherwise emit index changes for each intermediate state.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const EqFileEntry &entry : m_files.entries())
        m_list->addItem(entry.name);
    m_list->setCurrentIndex(-1);
    m_list->setToolTip(
        tr("Quick EQ presets in %1").arg(QDir::toNativeSeparators(m_files.folder())));
}

} // namespace kez
