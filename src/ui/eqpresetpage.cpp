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
    // textEdited comes for the user's changes only, before textChanged, which comes for
    // every change: so the user's edit is compared with the text before it.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_shown = text; });
    connect(this, &QLineEdit::textEdited, this, &PresetNameField::keepToTheLimit);
}

void PresetNameField::showName(const QString &name)
{
    setText(name);
}

// An edit may leave the name as long as the part of it that the edit kept, or 15
// characters, whichever is more: a longer loaded name is never cut, shrinks as the user
// deletes, and neither typing nor a paste adds characters beyond that.
void PresetNameField::keepToTheLimit(const QString &edited)
{
    const QString before = m_shown;
    qsizetype kept = 0;
    while (kept < before.size() && kept < edited.size() && before[kept] == edited[kept])
        ++kept;
    qsizetype keptAtEnd = 0;
    while (keptAtEnd < before.size() - kept && keptAtEnd < edited.size() - kept &&
           before[before.size() - 1 - keptAtEnd] == edited[edited.size() - 1 - keptAtEnd])
        ++keptAtEnd;
    const qsizetype limit = std::max<qsizetype>(TypedLength, kept + keptAtEnd);
    if (edited.size() <= limit)
        return;
    const qsizetype inserted = limit - kept - keptAtEnd;
    const QString allowed = edited.left(kept + inserted) + edited.right(keptAtEnd);
    setText(allowed);
    setCursorPosition(int(kept + inserted));
}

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
    QList<int> positions;
    for (std::int8_t gain : record.bands)
        positions << -gain;
    m_bands->setPositions(positions);
    m_name->showName(fromBytes(record.name));
    m_bands->refreshValueTexts();
    setUpdatesEnabled(true);
    if (isVisible())
        m_presetList->setFocus();
}

void EqPresetPage::storePreset(int preset)
{
    EqPreset &record = m_model.preset(preset);
    const EqCurve positions = m_bands->positions();
    for (int band = 0; band < BandCount; ++band)
        record.bands[band] = low8(-positions[band]);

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
