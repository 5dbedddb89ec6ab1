// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;

namespace kez {

class BandSliderBank;
class QuickEqFiles;

/// "Quick EQ Presets": the list of preset files with "Save" and "Delete", acting on one
/// page's band sliders.
class QuickPresetGroup : public QWidget
{
    Q_OBJECT

public:
    QuickPresetGroup(QuickEqFiles &files, BandSliderBank &bands, QWidget *parent = nullptr);

    QComboBox *list() const { return m_list; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    void showEntries();

    QuickEqFiles &m_files;
    BandSliderBank &m_bands;
    QComboBox *m_list;
    QPushButton *m_save;
    QPushButton *m_delete;
};

} // namespace kez
