// SPDX-License-Identifier: GPL-3.0-or-later
#include "zoneaudiopage.h"

#include "config/valueranges.h"

#include "bandsliders.h"
#include "captions.h"
#include "fitnamelist.h"
#include "quickeqfiles.h"
#include "quickpresetgroup.h"
#include "selectionlist.h"
#include "slideredits.h"
#include "sliders.h"

#include "config/dspmode.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace kez {

namespace {

// Builds the page that shows one zone's sound and reports the user's changes to it. The create
// methods put the controls at fixed places and sort them into groups, from which applyEnablingRule
// picks the usable ones. Values come in from the model through showZoneValues; edits go out
// through settingEdited under the model's current zone, and the page itself does not write the
// model. The sliders and drop-down lists report from signals that user actions raise, so loading a
// zone into them does not come back as an edit.
constexpr int ToneTop = 222;
constexpr int ToneHeight = 110;

QString volumeCaption(int position)
{
    return ZoneAudioPage::tr("Volume: %1db").arg(position);
}

QString balanceCaption(int position)
{
    // The sign of the position picks the side and the other side reads 0: -5 gives L: 5 and R: 0,
    // while 5 gives L: 0 and R: 5.
    const int left = position < 0 ? -position : 0;
    const int right = position > 0 ? position : 0;
    return ZoneAudioPage::tr("Balance (L: %1db / R: %2db)").arg(left).arg(right);
}

QLabel *label(const QString &text, const QRect &geometry, QWidget *parent,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *caption = new QLabel(text, parent);
    caption->setGeometry(geometry);
    caption->setAlignment(alignment);
    return caption;
}

/// A frame drawn behind a set of controls; it holds none of them, so disabling it (as the
/// applyEnablingRule does) never disables what lies on it.
void backgroundFrame(const QRect &geometry, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame->setGeometry(geometry);
    frame->lower();
}

/// Enables the controls of `groups` and everything inside them, and disables the rest of
/// `page`'s. Each control is set once: one disabled on the way, even for a moment, would
/// lose the focus, and an arrow key in the DSP mode list would move it off the list.
void enableOnly(QWidget *page, const QList<QWidget *> &groups)
{
    // The search goes through all levels, so it also finds the controls inside compound widgets
    // such as the band sliders.
    const auto controls = page->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        bool inGroup = false;
        // Walks from the control up towards the page. A slider inside the band bank is in no group
        // itself, but its ancestor m_bands is, which is enough.
        for (QWidget *widget = control; widget != page && !inGroup; widget = widget->parentWidget())
            inGroup = groups.contains(widget);
        control->setEnabled(inGroup);
    }
}

} // namespace

ZoneAudioPage::ZoneAudioPage(const ConfigModel &model, QuickEqFiles &quickPresets,
                             QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // The order matters: the quick presets made in createLevelFrame are given the band sliders
    // from createEqFrame, and showNumberedZones fills the list that createSelectors makes.
    createEqFrame();
    createLevelFrame(quickPresets);
    createSelectors();
    showNumberedZones();
}

void ZoneAudioPage::createEqFrame()
{
    backgroundFrame({4, 4, 534, 184}, this);
    m_bands = new BandSliderBank(this);
    m_bands->move(12, 12);
    m_eqGroup << m_bands;
    connect(m_bands, &BandSliderBank::curveEdited, this,
            [this](const EqCurve &curve, SettingEdit::Hold hold) {
                // The zone is read from the model when the edit happens, not when the connection
                // is made, so one connection serves every zone.
                emit settingEdited({SettingEdit::Setting::ZoneBands, m_model.currentZone, 0,
                                    gainsOfCurve(curve), hold});
            });
}

void ZoneAudioPage::reportSlider(QSlider *slider, SettingEdit::Setting setting)
{
    // The position is reported as it stands. showZoneValues likewise sets the record's values
    // unconverted, so slider and record share one number, sign included, and a conversion added on
    // one side would need its inverse on the other.
    onSliderEdits(slider, [this, setting](int position, SettingEdit::Hold hold) {
        emit settingEdited({setting, m_model.currentZone, 0, position, hold});
    });
}

void ZoneAudioPage::createLevelFrame(QuickEqFiles &quickPresets)
{
    backgroundFrame({4, 192, 534, 178}, this);

    for (QLabel *caption : scaleCaptions(tr("+12db"), tr("-12db"), 12, ToneTop, ToneHeight, this))
        m_toneGroup << caption;
    // Makes one column of heading, slider and value text. The value label is handed back through
    // the reference parameter, so that refreshValueTexts can reach it later, and the slider is the
    // return value.
    const auto toneColumn = [this](const QString &caption, int left, QLabel *&valueText) {
        m_toneGroup << label(caption, {left, 202, 44, 16}, this, Qt::AlignCenter);
        QSlider *slider =
            stepSlider(Qt::Vertical, Ranges::Tone.minimum, Ranges::Tone.maximum, this);
        slider->setAccessibleName(caption);
        slider->setGeometry(left + 7, ToneTop, 30, ToneHeight);
        valueText =
            label(gainText(0), {left, ToneTop + ToneHeight + 2, 44, 16}, this, Qt::AlignCenter);
        // valueChanged also follows setValue, so the text keeps up with loaded zones as well as
        // with the user; reporting edits is left to reportSlider.
        connect(slider, &QSlider::valueChanged, valueText,
                [valueText](int position) { valueText->setText(gainText(position)); });
        m_toneGroup << slider << valueText;
        return slider;
    };
    m_bass = toneColumn(tr("Bass"), 52, m_bassText);
    m_treble = toneColumn(tr("Treble"), 96, m_trebleText);
    reportSlider(m_bass, SettingEdit::Setting::ZoneBass);
    reportSlider(m_treble, SettingEdit::Setting::ZoneTreble);

    m_volumeText = label(tr("Volume: 0"), {160, 200, 220, 16}, this);
    m_volume = stepSlider(Qt::Horizontal, Ranges::Volume.minimum, Ranges::Volume.maximum, this);
    m_volume->setGeometry(160, 218, 220, 30);
    m_volume->setAccessibleName(tr("Volume"));
    m_levelGroup << m_volumeText << m_volume << label(tr("-80db"), {160, 250, 50, 16}, this)
                 << label(tr("+0db"), {330, 250, 50, 16}, this, Qt::AlignRight | Qt::AlignVCenter);
    connect(m_volume, &QSlider::valueChanged, m_volumeText,
            [this](int position) { m_volumeText->setText(volumeCaption(position)); });
    reportSlider(m_volume, SettingEdit::Setting::ZoneVolume);

    m_balanceText = label(balanceCaption(0), {160, 276, 220, 16}, this);
    m_balance =
        new MarkedSlider(Ranges::Balance.minimum, Ranges::Balance.maximum, {-40, 0, 40}, this);
    m_balance->setGeometry(160, 294, 220, 30);
    m_balance->setAccessibleName(tr("Balance"));
    m_levelGroup << m_balanceText << m_balance << label(tr("Left"), {160, 326, 40, 16}, this)
                 << label(QStringLiteral("|"), {265, 326, 10, 16}, this, Qt::AlignCenter)
                 << label(tr("Right"), {340, 326, 40, 16}, this, Qt::AlignRight | Qt::AlignVCenter);
    connect(m_balance, &QSlider::valueChanged, m_balanceText,
            [this](int position) { m_balanceText->setText(balanceCaption(position)); });
    reportSlider(m_balance, SettingEdit::Setting::ZoneBalance);

    m_quickPresets = new QuickPresetGroup(quickPresets, *m_bands, this);
    m_quickPresets->move(400, 210);
    // In the same group as the band sliders it was given, so both are enabled and disabled
    // together.
    m_eqGroup << m_quickPresets;
}

void ZoneAudioPage::createSelectors()
{
    constexpr int Left = 548;
    constexpr int Width = 134;
    QLabel *heading = boldCaption(tr("Zones"), this);
    heading->move(Left, 4);
    m_zoneList = new SelectionList(this);
    m_zoneList->setAccessibleName(tr("Zones"));
    fitNameList(m_zoneList, {Left, 24}, 200);
    m_zoneGroup << heading << m_zoneList;
    connect(m_zoneList, &SelectionList::userSelected, this, &ZoneAudioPage::onZoneSelected);

    m_levelGroup << label(tr("DSP Mode"), {Left, 232, Width, 16}, this);
    m_modeList = new QComboBox(this);
    m_modeList->setAccessibleName(tr("DSP Mode"));
    m_modeList->addItems(dspModeNames());
    // Adding items to an empty combo box selects the first one; this takes that back, so no mode
    // seems chosen before a zone is loaded.
    m_modeList->setCurrentIndex(-1);
    m_modeList->setGeometry(Left, 250, Width, 24);
    m_levelGroup << m_modeList;
    // activated is sent for the user's choices only, so setting the index in showZoneValues
    // reports no edit.
    connect(m_modeList, &QComboBox::activated, this, [this](int index) {
        // The rule reads the mode from the list, which already shows the new choice, so it need
        // not wait for the model to take the edit.
        applyEnablingRule();
        emit settingEdited({SettingEdit::Setting::ZoneDspMode, m_model.currentZone, 0, index});
    });

    m_systemEqGroup << label(tr("System EQ Preset"), {Left, 284, Width, 16}, this);
    m_systemEqList = new QComboBox(this);
    m_systemEqList->setAccessibleName(tr("System EQ Preset"));
    // Plain numbers stand in the list until showPresetNames replaces them.
    for (int preset = 1; preset <= PresetCount; ++preset)
        m_systemEqList->addItem(QString::number(preset));
    m_systemEqList->setCurrentIndex(-1);
    m_systemEqList->setGeometry(Left, 302, Width, 24);
    m_systemEqGroup << m_systemEqList;
    // Position p names preset p + 1; nothing chosen is 0.
    connect(m_systemEqList, &QComboBox::activated, this, [this](int index) {
        emit settingEdited({SettingEdit::Setting::ZoneSystemEq, m_model.currentZone, 0, index + 1});
    });

    m_copyButton = new QPushButton(tr("Copy to Zones..."), this);
    m_copyButton->setGeometry(Left, 338, Width, 28);
    // In the level group, so copying is offered only while the selected zone is present.
    m_levelGroup << m_copyButton;
    connect(m_copyButton, &QPushButton::clicked, this, &ZoneAudioPage::copyRequested);
}

void ZoneAudioPage::showNumberedZones()
{
    QStringList labels;
    for (int zone = 1; zone <= MaxZones; ++zone)
        labels << tr(" Zone %1").arg(zone);
    m_zoneList->setItems(labels);
}

void ZoneAudioPage::showZoneNames(const QStringList &names)
{
    // Taken before the items are replaced and selected again afterwards, so that renaming leaves
    // the user on the same zone.
    const int row = m_zoneList->selectedRow();
    m_zoneList->setItems(names);
    m_zoneList->selectRow(row);
}

void ZoneAudioPage::showPresetNames(const QStringList &names)
{
    // Clearing the list loses the selection, so the index is kept across the refill. The blocker
    // hides the passing changes of index, and an index beyond a shorter new list becomes no
    // selection.
    const int index = m_systemEqList->currentIndex();
    const QSignalBlocker blocker(m_systemEqList);
    m_systemEqList->clear();
    m_systemEqList->addItems(names);
    m_systemEqList->setCurrentIndex(index < m_systemEqList->count() ? index : -1);
}

// Position p of the system EQ list names preset p + 1, the preset that systemEq p + 1
// stands for; nothing selected is systemEq 0, which is not written.
void ZoneAudioPage::loadZoneControls(int zone)
{
    showZoneValues(zone);
    // Loading a zone moves the focus to the list, but only on a visible page; refreshZone shows
    // the values again without touching the focus.
    if (isVisible())
        m_zoneList->setFocus();
}

void ZoneAudioPage::refreshZone()
{
    showZoneValues(m_model.currentZone);
}

void ZoneAudioPage::showZoneValues(int zone)
{
    // Holds back painting so that the whole zone appears in one go. Nothing may return before
    // updates are enabled again at the end, or the page would stay frozen.
    setUpdatesEnabled(false);
    const ZoneAudio &record = m_model.zone(zone);
    m_bands->setCurve(curveOfGains(record.bands));
    m_bass->setValue(record.bass);
    m_treble->setValue(record.treble);
    m_volume->setValue(record.volume);
    m_balance->setValue(record.balance);
    // Needed although valueChanged sets the texts too: a slider already at the new value sends no
    // signal. Loading a volume of 0 thus still turns the initial "Volume: 0" into "Volume: 0db".
    refreshValueTexts();

    const auto select = [](QComboBox *list, int index) {
        // A value outside the list is shown as no selection instead of a wrong one. For the
        // presets, systemEq 3 selects index 2, and 0 becomes -1, which selects nothing.
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    select(m_modeList, record.dspMode);
    select(m_systemEqList, record.systemEq - 1);
    // Has to follow the mode selection above, because the rule goes by the index shown in the
    // list.
    applyEnablingRule();
    setUpdatesEnabled(true);
}

void ZoneAudioPage::onZoneSelected(int row)
{
    if (row < 0 || row >= MaxZones)
        return;
    // Row 0 is zone 1. The page only reads the model's currentZone, under which later edits are
    // reported, so it is for the receiver of zoneShown to bring that number in line with the row.
    emit zoneShown(row + 1);
    loadZoneControls(row + 1);
}

void ZoneAudioPage::refreshValueTexts()
{
    m_bands->refreshValueTexts();
    m_bassText->setText(gainText(m_bass->value()));
    m_trebleText->setText(gainText(m_treble->value()));
    m_volumeText->setText(volumeCaption(m_volume->value()));
    m_balanceText->setText(balanceCaption(m_balance->value()));
}

void ZoneAudioPage::applyEnablingRule()
{
    // The zone list stays enabled in every case, so the user can always move on to another zone.
    QList<QWidget *> enabled = m_zoneGroup;
    const int row = m_zoneList->selectedRow();
    // Presence is looked up for the selected row, not for the model's currentZone. The row is
    // tested first because it can be -1 with nothing selected.
    if (row >= 0 && row < MaxZones && m_model.zone(row + 1).present)
        enabled += m_levelGroup;
    // At most one of the EQ, system EQ and tone groups is added. With no mode selected the index
    // is -1, which matches no case and leaves all three disabled.
    switch (DspMode(m_modeList->currentIndex())) {
    case DspMode::ZqMode:
        enabled += m_eqGroup;
        break;
    case DspMode::PresetMode:
        enabled += m_systemEqGroup;
        break;
    case DspMode::ToneControls:
        enabled += m_toneGroup;
        break;
    case DspMode::EqToneDisabled:
        break;
    }
    // Called once with the complete list, since a call for each group would disable the groups
    // enabled before it.
    enableOnly(this, enabled);
}

} // namespace kez
