// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"
#include "document/settingedit.h"

#include <QWidget>

namespace kez {

class BandSliderBank;
class PresetNameField;
class QuickEqFiles;
class QuickPresetGroup;
class SelectionList;

/// "EQ Presets": one preset's ten band levels and name. Each edit is told as it is made; the
/// preset lists show a changed name once the preset or the page changes.
class EqPresetPage : public QWidget
{
    Q_OBJECT

public:
    EqPresetPage(ConfigModel &model, QuickEqFiles &quickPresets, QWidget *parent = nullptr);

    BandSliderBank *bands() const { return m_bands; }
    SelectionList *presetList() const { return m_presetList; }
    PresetNameField *nameField() const { return m_name; }
    QuickPresetGroup *quickPresets() const { return m_quickPresets; }

    /// Shows a preset (1 .. 10).
    void loadPreset(int preset);
    /// Writes the controls into a preset (1 .. 10); a changed name refills the preset lists.
    void storePreset(int preset);
    /// Refills the preset lists when a name differs from what they show.
    void refreshPresetNames();
    /// Refills the preset list and, through presetNamesChanged, the zone page's system EQ
    /// list from the ten names.
    void fillPresetLists();

signals:
    void presetNamesChanged(const QStringList &names);
    /// The user edited a setting of the preset shown.
    void settingEdited(const kez::SettingEdit &edit);

private:
    void onPresetSelected(int row);

    ConfigModel &m_model;
    BandSliderBank *m_bands;
    SelectionList *m_presetList;
    PresetNameField *m_name;
    QuickPresetGroup *m_quickPresets;
};

} // namespace kez
