#include "eqpresetpage.h"

#include "bandsliders.h"
#include "captions.h"
#include "latin1.h"
#include "quickpresets.h"
#include "selectionlist.h"

#include <QLabel>
#include <QSlider>

namespace kez {

PresetNameField::PresetNameField(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new Latin1Validator(this));
    setMaxLength(TypedLength);
    // The limit follows a longer name down as the user deletes from it, and never cuts it.
    connect(this, &QLineEdit::textEdited, this,
            [this] { setMaxLength(std::max<int>(TypedLength, text().size())); });
}

void PresetNameField::showName(const QString &name)
{
    setMaxLength(std::max<int>(TypedLength, name.size()));
    setText(name);
}

EqPresetPage::EqPresetPage(ConfigModel &model, QuickEqFiles &quickPresets, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    m_bands = new BandSliderBank(this);
    m_bands->move(12, 12);

    auto *nameCaption = new QLabel(tr("Preset Name:"), this);
    nameCaption->setGeometry(52, 200, 84, 20);
    m_name = new PresetNameField(this);
    m_name->setGeometry(140, 198, 200, 24);

    constexpr int Left = 548;
    boldCaption(tr("Presets"), this)->move(Left, 4);
    m_presetList = new SelectionList(this);
    m_presetList->setGeometry(Left, 24, 134, 200);
    connect(m_presetList, &SelectionList::userSelected, this, &EqPresetPage::onPresetSelected);

    m_quickPresets = new QuickPresetGroup(quickPresets, *m_bands, this);
    m_quickPresets->move(Left, 236);
}

void EqPresetPage::LoadPreset(int preset)
{
    setUpdatesEnabled(false);
    const EQPresetsRec &record = m_model.preset(preset);
    QList<int> positions;
    for (std::int8_t gain : record.Bands)
        positions << -gain;
    m_bands->setPositions(positions);
    m_name->showName(fromBytes(record.Name));
    m_bands->refreshValueTexts();
    setUpdatesEnabled(true);
    if (isVisible())
        m_presetList->setFocus();
}

void EqPresetPage::StorePreset(int preset)
{
    EQPresetsRec &record = m_model.preset(preset);
    const EqCurve positions = m_bands->positions();
    for (int band = 0; band < BandCount; ++band)
        record.Bands[band] = low8(-positions[band]);

    const QByteArray name = toBytes(m_name->text());
    if (name == record.Name)
        return;
    record.Name = name;
    const int row = m_presetList->selectedRow();
    FillPresetLists();
    m_presetList->selectRow(row);
}

void EqPresetPage::FillPresetLists()
{
    QStringList names;
    for (const EQPresetsRec &preset : m_model.Presets)
        names << fromBytes(preset.Name);
    m_presetList->setItems(names);
    emit presetNamesChanged(names);
}

void EqPresetPage::onPresetSelected(int row)
{
    if (row < 0 || row >= PresetCount)
        return;
    setUpdatesEnabled(false);
    StorePreset(m_model.CurrentPreset);
    LoadPreset(row + 1);
    m_model.CurrentPreset = row + 1;
}

} // namespace kez
