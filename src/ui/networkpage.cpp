// SPDX-License-Identifier: GPL-3.0-or-later
#include "networkpage.h"

#include "config/valueranges.h"

#include "captions.h"
#include "fieldundo.h"
#include "latin1.h"
#include "slideredits.h"

#include "config/networkaddress.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace kez {

namespace {

// Lays out the network page at fixed positions and carries settings both ways between its widgets
// and the configuration model. What the user changes leaves as settingEdited, and the model is
// never written here; showSettings brings the model's values back without causing new edits. The
// state of the DHCP box decides both whether the address fields are enabled and whether they can
// be marked, so it has to be up to date before either is worked out. The model is held by
// reference and must outlive the page.
QString levelText(int level)
{
    return NetworkPage::tr("Level: %1").arg(level);
}

} // namespace

NetworkPage::NetworkPage(const ConfigModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    m_liveNote =
        new QLabel(tr("Live tuning does not send network settings; Export sends them"), this);
    // The note fills the 16 pixels above the first captions, so showing or hiding it moves no
    // other widget.
    m_liveNote->setGeometry(16, 0, 660, 16);
    m_liveNote->hide();
    boldCaption(tr("Network Card Settings"), this)->move(16, 16);
    m_dhcp = new QCheckBox(tr("Enable DHCP?"), this);
    m_dhcp->setGeometry(16, 44, 200, 20);

    // Creates a caption and its field and stores both through the reference parameters, so the
    // members are set only once this has run. A field takes 40 pixels from `top`: for 76 the label
    // ends at 92 and the field runs from 94 to 116, clear of the next caption at 124.
    const auto addField = [this](const QString &caption, int top, QLabel *&label, QLineEdit *&field,
                                 SettingEdit::Setting setting) {
        label = new QLabel(caption, this);
        label->setGeometry(16, top, 200, 16);
        field = new QLineEdit(this);
        field->setGeometry(16, top + 18, 200, 22);
        field->setValidator(new Latin1Validator(field));
        field->setAccessibleName(caption);
        FieldUndo::install(field);
        QLineEdit *shown = field;
        const auto report = [this, shown, setting](SettingEdit::Hold hold) {
            emit settingEdited({setting, 0, 0, toBytes(shown->text()), hold});
        };
        // textEdited comes for the user's changes only, so the setText in showSettings reports
        // nothing. The marks are renewed before the edit is told.
        connect(field, &QLineEdit::textEdited, this, [this, report] {
            markUnusableAddresses();
            report(SettingEdit::Hold::Typing);
        });
        // Tells the text once more as Released, which closes the run of Typing edits.
        connect(field, &QLineEdit::editingFinished, this,
                [report] { report(SettingEdit::Hold::Released); });
    };
    addField(tr("IP Address"), 76, m_ipLabel, m_ip, SettingEdit::Setting::IpAddress);
    addField(tr("Netmask"), 124, m_netmaskLabel, m_netmask, SettingEdit::Setting::Netmask);
    addField(tr("Gateway"), 172, m_gatewayLabel, m_gateway, SettingEdit::Setting::Gateway);

    boldCaption(tr("Lockouts"), this)->move(300, 16);
    m_frontPanel = new QCheckBox(tr("Lock Front Panel?"), this);
    m_frontPanel->setGeometry(300, 44, 220, 20);
    m_ir = new QCheckBox(tr("Front Panel IR Lockout?"), this);
    m_ir->setGeometry(300, 68, 220, 20);

    boldCaption(tr("Display Brightness"), this)->move(300, 124);
    m_level = new QLabel(levelText(0), this);
    m_level->setGeometry(300, 148, 200, 16);
    m_brightness = new QSlider(Qt::Horizontal, this);
    m_brightness->setGeometry(300, 168, 200, 36);
    m_brightness->setRange(Ranges::DisplayLevel.minimum, Ranges::DisplayLevel.maximum);
    m_brightness->setAccessibleName(tr("Display Brightness"));
    m_brightness->setPageStep(1);
    m_brightness->setTickPosition(QSlider::TicksBothSides);
    m_brightness->setTickInterval(1);

    const std::pair<QCheckBox *, SettingEdit::Setting> boxes[] = {
        {m_dhcp, SettingEdit::Setting::Dhcp},
        {m_frontPanel, SettingEdit::Setting::FrontPanelLock},
        {m_ir, SettingEdit::Setting::IrLock},
    };
    for (const auto &[box, setting] : boxes) {
        // clicked, unlike toggled, does not come from setChecked, so showSettings can set the
        // boxes without telling edits. The DHCP rule runs before the signal, so receivers find the
        // address fields already enabled or disabled; for the two lockout boxes it changes
        // nothing.
        connect(box, &QCheckBox::clicked, this, [this, setting](bool checked) {
            applyDhcpRule();
            emit settingEdited({setting, 0, 0, int(checked)});
        });
    }
    connect(m_brightness, &QSlider::valueChanged, m_level,
            [this](int level) { m_level->setText(levelText(level)); });
    onSliderEdits(m_brightness, [this](int level, SettingEdit::Hold hold) {
        emit settingEdited({SettingEdit::Setting::DisplayLevel, 0, 0, level, hold});
    });

    // Has to come last, as it writes to nearly every widget made above.
    showSettings();
}

void NetworkPage::showSettings()
{
    const NetworkSettings &settings = m_model.network;
    // Blocked, the slider tells no edit for a value that comes from the model. Its valueChanged
    // does not reach the level label either, so the label is set by hand below.
    const QSignalBlocker blockSlider(m_brightness);
    m_dhcp->setChecked(settings.dhcpEnabled);
    m_frontPanel->setChecked(settings.frontPanelLocked);
    m_ir->setChecked(settings.irLocked);
    // A field shown again unchanged keeps its cursor and what Ctrl+Z could take back.
    const auto show = [](QLineEdit *field, const QByteArray &text) {
        if (field->text() != fromBytes(text))
            field->setText(fromBytes(text));
    };
    show(m_ip, settings.ipText);
    show(m_netmask, settings.netmaskText);
    show(m_gateway, settings.gatewayText);
    const auto limited = [](int level) {
        return std::clamp(level, Ranges::DisplayLevel.minimum, Ranges::DisplayLevel.maximum);
    };
    m_brightness->setValue(limited(settings.displayLevel));
    // The level as read, even one beyond the slider, until the user sets another.
    const bool asRead = limited(settings.displayLevelRead) == limited(settings.displayLevel);
    m_level->setText(levelText(asRead ? settings.displayLevelRead : settings.displayLevel));
    // Needs the DHCP box and the field texts set above, since it reads the widgets and not the
    // model.
    markUnusableAddresses();
}

/// With DHCP off, a field that holds no dotted IPv4 address is marked until it does: a unit
/// given such an address cannot be reached over the network any more.
void NetworkPage::markUnusableAddresses()
{
    const bool fixedAddress = !m_dhcp->isChecked();
    for (QLineEdit *field : {m_ip, m_netmask, m_gateway}) {
        const bool unusable = fixedAddress && !isDottedIpv4Address(toBytes(field->text()));
        // The property remembers the mark last applied, so the style sheet is not set again at
        // each key typed. It is not valid before the first pass, which therefore always applies a
        // state.
        if (field->property("unusable").isValid() && field->property("unusable").toBool() == unusable)
            continue;
        field->setStyleSheet(unusable ? QStringLiteral("QLineEdit { background: #ffd6d6; }")
                                      : QString());
        field->setToolTip(unusable ? tr("Not a dotted IPv4 address such as 192.168.1.20")
                                   : QString());
        field->setProperty("unusable", unusable);
    }
}

void NetworkPage::showLiveNote(bool live)
{
    m_liveNote->setVisible(live);
}

void NetworkPage::applyDhcpRule()
{
    const bool fixedAddress = !m_dhcp->isChecked();
    // The list type is spelled out because labels and line edits have no common type that could be
    // deduced.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_ipLabel, m_netmaskLabel, m_gatewayLabel, m_ip, m_netmask, m_gateway})
        widget->setEnabled(fixedAddress);
    // Switching DHCP on clears the marks, and switching it off brings them back for texts that are
    // no address.
    markUnusableAddresses();
}

} // namespace kez
