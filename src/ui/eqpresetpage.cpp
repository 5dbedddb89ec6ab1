#include "eqpresetpage.h"

#include "presetnamefield.h"

#include "bandsliders.h"
#include "captions.h"
#include "latin1.h"
#include "quickeqfiles.h"
#include "quickpresetgroup.h"
#include "selectionlist.h"

#include <QLabel>
#include <QSlider>

namespace kez {

EqPresetPage::EqPresetPage(ConfigModel &model, QuickEqFiles &quickPresets, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    m_bands = new BandSliderBank(this);
    m_bands->move(12, 12);

    auto *nameCaption = new QLabel(tr("Preset Name:"), this);
    nameCaption->setGeometry(52, 200, 84, 20);
    m_name = new PresetNameField(this);
    m_name->setAccessibleName(tr("Preset Name"));
    m_name->setGeometry(140, 198, 200, 24);

    constexpr int Left = 548;
    boldCaption(tr("Presets"), this)->move(Left, 4);
    m_presetList = new SelectionList(this);
    m_presetList->setAccessibleName(tr("Presets"));
    m_presetList->setGeometry(Left, 24, 134, 200);
    connect(m_presetList, &SelectionList::userSelected, this, &EqPresetPage::onPresetSelected);

    m_quickPresets = new QuickPresetGroup(quickPresets, *m_bands, this);
    m_quickPresets->move(Left, 236);
}

void EqPresetPage::loadPreset(int preset)
{
    setUpdatesEnabled(false);
    const EqPreset &record = m_model.preset(preset);
    m_bands->setCurve(curveOfGains(record.bands));
    m_name->showName(fromBytes(record.name));
    m_bands->refreshValueTexts();
    setUpdatesEnabled(true);
    if (isVisible())
        m_presetList->setFocus();
}

void EqPresetPage::storePreset(int preset)
{
    EqPreset &record = m_model.preset(preset);
    record.bands = gainsOfCurve(m_bands->positions());

    const QByteArray name = toBytes(m_name->text());
    if (name == record.name)
        return;
    record.name = name;
    const int row = m_presetList->selectedRow();
    fillPresetLists();
    m_presetList->selectRow(row);
}

void EqPresetPage::fillPresetLists()
{
    QStringList names;
    for (const EqPreset &preset : m_model.presets)
        names << fromBytes(preset.name);
    m_presetList->setItems(names);
    emit presetNamesChanged(names);
}

void EqPresetPage::onPresetSelected(int row)
{
    if (row < 0 || row >= PresetCount)
        return;
    setUpdatesEnabled(false);
    storePreset(m_model.currentPreset);
    loadPreset(row + 1);
    m_model.currentPreset = row + 1;
}

} // namespace kez
