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
/// preset lists show a changed name as the configuration changes.
class EqPresetPage : public QWidget
{
    Q_OBJECT

public:
    EqPresetPage(const ConfigModel &model, QuickEqFiles &quickPresets,
                 QWidget *parent = nullptr);

    BandSliderBank *bands() const { return m_bands; }
    SelectionList *presetList() const { return m_presetList; }
    PresetNameField *nameField() const { return m_name; }
    QuickPresetGroup *quickPresets() const { return m_quickPresets; }

    /// Shows a preset (1 .. 10); the preset list takes the focus when the page is shown.
    void loadPreset(int preset);
    /// Shows the current preset again, as it now stands, leaving the focus where it is.
    void refreshPreset();
    /// Refills the preset lists when a name differs from what they show.
    void refreshPresetNames();
    /// Refills the preset list, with the current preset selected, and, through
    /// presetNamesChanged, the zone page's system EQ list from the ten names.
    void fillPresetLists();

signals:
    void presetNamesChanged(const QStringList &names);
    /// The user edited a setting of the preset shown.
    void settingEdited(const kez::SettingEdit &edit);
    /// The user chose preset `preset` to show; the document makes it the current one.
    void presetShown(int preset);

private:
    void onPresetSelected(int row);
    void showPresetValues(int preset);

    const ConfigModel &m_model;
    BandSliderBank *m_bands;
    SelectionList *m_presetList;
    PresetNameField *m_name;
    QuickPresetGroup *m_quickPresets;
};

} // namespace kez
