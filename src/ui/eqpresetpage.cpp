// SPDX-License-Identifier: GPL-3.0-or-later
#include "eqpresetpage.h"

#include "presetnamefield.h"

#include "bandsliders.h"
#include "captions.h"
#include "fieldundo.h"
#include "fitnamelist.h"
#include "latin1.h"
#include "quickeqfiles.h"
#include "quickpresetgroup.h"
#include "selectionlist.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace kez {

// Shows one preset's bands and name and reports edits as signals without writing to the model.
// Slider and name edits leave as settingEdited, tagged with the model's current preset. Choosing a
// row emits presetShown and then loads that preset; after a change in the model, refreshPreset
// redraws the values and refills the list if a name differs. Presets count from 1 and list rows
// from 0. The page keeps a reference to the model, which must outlive it.
EqPresetPage::EqPresetPage(const ConfigModel &model, QuickEqFiles &quickPresets,
                           QWidget *parent)
    : QWidget(parent), m_model(model)
{
    m_bands = new BandSliderBank(this);
    m_bands->move(12, 12);

    auto *nameCaption = new QLabel(tr("Preset Name:"), this);
    nameCaption->setGeometry(52, 200, 84, 20);
    m_name = new PresetNameField(this);
    m_name->setAccessibleName(tr("Preset Name"));
    m_name->setGeometry(140, 198, 200, 24);
    FieldUndo::install(m_name);

    constexpr int Left = 548;
    boldCaption(tr("Presets"), this)->move(Left, 4);
    m_presetList = new SelectionList(this);
    m_presetList->setAccessibleName(tr("Presets"));
    fitNameList(m_presetList, {Left, 24}, 200);
    connect(m_presetList, &SelectionList::userSelected, this, &EqPresetPage::onPresetSelected);

    m_quickPresets = new QuickPresetGroup(quickPresets, *m_bands, this);
    m_quickPresets->move(Left, 236);

    // The current preset is read when the edit happens, not when the connection is made, so the
    // edit goes to the preset that is current by then.
    connect(m_bands, &BandSliderBank::curveEdited, this,
            [this](const EqCurve &curve, SettingEdit::Hold hold) {
                emit settingEdited({SettingEdit::Setting::PresetBands, m_model.currentPreset, 0,
                                    gainsOfCurve(curve), hold});
            });
    // The name counts as typed until the field is left; the user's edits only, limited.
    const auto reportName = [this](SettingEdit::Hold hold) {
        emit settingEdited({SettingEdit::Setting::PresetName, m_model.currentPreset, 0,
                            toBytes(m_name->text()), hold});
    };
    // Unlike textChanged, textEdited is not emitted when code calls setText().
    connect(m_name, &QLineEdit::textEdited, this,
            [reportName] { reportName(SettingEdit::Hold::Typing); });
    connect(m_name, &QLineEdit::editingFinished, this,
            [reportName] { reportName(SettingEdit::Hold::Released); });
}

void EqPresetPage::loadPreset(int preset)
{
    showPresetValues(preset);
    if (isVisible())
        m_presetList->setFocus();
}

void EqPresetPage::refreshPreset()
{
    showPresetValues(m_model.currentPreset);
    refreshPresetNames();
}

void EqPresetPage::showPresetValues(int preset)
{
    // Painting is held back until bands and name are both set, so the old name never appears
    // beside the new curve.
    setUpdatesEnabled(false);
    const EqPreset &record = m_model.preset(preset);
    m_bands->setCurve(curveOfGains(record.bands));
    m_name->showName(fromBytes(record.name));
    m_bands->refreshValueTexts();
    setUpdatesEnabled(true);
}

void EqPresetPage::refreshPresetNames()
{
    if (m_presetList->count() != PresetCount) // the empty state: nothing to show
        return;
    bool same = true;
    // Stops at the first name that differs. When all are equal the list is left alone, and
    // presetNamesChanged is not emitted.
    for (int row = 0; same && row < PresetCount; ++row)
        same = m_presetList->item(row)->text() == fromBytes(m_model.presets[row].name);
    if (!same)
        fillPresetLists();
}

void EqPresetPage::fillPresetLists()
{
    QStringList names;
    for (const EqPreset &preset : m_model.presets)
        names << fromBytes(preset.name);
    m_presetList->setItems(names);
    // Preset 3 is row 2.
    m_presetList->selectRow(m_model.currentPreset - 1);
    emit presetNamesChanged(names);
}

void EqPresetPage::onPresetSelected(int row)
{
    // A row of -1 means that nothing is selected.
    if (row < 0 || row >= PresetCount)
        return;
    // Emitted before loading, so that a directly connected receiver can make the preset current
    // before the page shows it; later edits are tagged with the model's current preset.
    emit presetShown(row + 1);
    loadPreset(row + 1);
}

} // namespace kez
