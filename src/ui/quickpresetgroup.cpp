// SPDX-License-Identifier: GPL-3.0-or-later
#include "quickpresetgroup.h"

#include "bandsliders.h"
#include "quickeqfiles.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace kez {

// Both references are kept for the widget's lifetime, so the files object and the slider bank must
// outlive it.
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
    // The two buttons fill this size exactly: 62 + a gap of 6 + 62 = 130 across, 48 + 26 = 74
    // down.
    setFixedSize(130, 74);

    // activated comes from the user's choice alone, so refilling the list loads nothing, while
    // choosing the same entry again loads it again.
    connect(m_list, &QComboBox::activated, this, [this](int index) {
        m_files.load(index, m_bands);
        m_bands.reportCurve();
    });
    connect(m_save, &QPushButton::clicked, this,
            [this] { m_files.save(m_bands.positions(), window()); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { m_files.remove(m_list->currentIndex(), window()); });
    connect(&m_files, &QuickEqFiles::entriesChanged, this, &QuickPresetGroup::showEntries);
    showEntries();
}

void QuickPresetGroup::showEntries()
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const EqFileEntry &entry : m_files.entries())
        m_list->addItem(entry.name);
    // Adding the first item to an empty combo box makes it current. Back at -1, Delete passes an
    // index that remove() ignores.
    m_list->setCurrentIndex(-1);
    m_list->setToolTip(
        tr("Quick EQ presets in %1").arg(QDir::toNativeSeparators(m_files.folder())));
}

} // namespace kez
