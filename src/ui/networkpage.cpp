#include "networkpage.h"

#include "config/valueranges.h"

#include "captions.h"
#include "latin1.h"

#include "config/networkaddress.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace kez {

namespace {

QString levelText(int level)
{
    return NetworkPage::tr("Level: %1").arg(level);
}

} // namespace

NetworkPage::NetworkPage(ConfigModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    boldCaption(tr("Network Card Settings"), this)->move(16, 16);
    m_dhcp = new QCheckBox(tr("Enable DHCP?"), this);
    m_dhcp->setGeometry(16, 44, 200, 20);

    const auto addField = [this](const QString &caption, int top, QLabel *&label,
                                 QLineEdit *&field) {
        label = new QLabel(caption, this);
        label->setGeometry(16, top, 200, 16);
        field = new QLineEdit(this);
        field->setGeometry(16, top + 18, 200, 22);
        field->setValidator(new Latin1Validator(field));
        field->setAccessibleName(caption);
        connect(field, &QLineEdit::textEdited, this, [this] {
            m_model.network.ipText = toBytes(m_ip->text());
            m_model.network.netmaskText = toBytes(m_netmask->text());
            m_model.network.gatewayText = toBytes(m_gateway->text());
            markUnusableAddresses();
        });
    };
    addField(tr("IP Address"), 76, m_ipLabel, m_ip);
    addField(tr("Netmask"), 124, m_netmaskLabel, m_netmask);
    addField(tr("Gateway"), 172, m_gatewayLabel, m_gateway);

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

    for (QCheckBox *box : {m_dhcp, m_frontPanel, m_ir})
        connect(box, &QCheckBox::clicked, this, &NetworkPage::onCheckBoxClicked);
    connect(m_brightness, &QSlider::valueChanged, this, &NetworkPage::onBrightnessMoved);

    showSettings();
}

void NetworkPage::showSettings()
{
    const NetworkSettings &settings = m_model.network;
    const QSignalBlocker blockSlider(m_brightness);
    m_dhcp->setChecked(settings.dhcpEnabled);
    m_frontPanel->setChecked(settings.frontPanelLocked);
    m_ir->setChecked(settings.irLocked);
    m_ip->setText(fromBytes(settings.ipText));
    m_netmask->setText(fromBytes(settings.netmaskText));
    m_gateway->setText(fromBytes(settings.gatewayText));
    m_brightness->setValue(std::clamp(settings.displayLevel, Ranges::DisplayLevel.minimum,
                                       Ranges::DisplayLevel.maximum));
    m_level->setText(levelText(settings.displayLevelRead));
    markUnusableAddresses();
}

/// With DHCP off, a field that holds no dotted IPv4 address is marked until it does: a unit
/// given such an address cannot be reached over the network any more.
void NetworkPage::markUnusableAddresses()
{
    const bool fixedAddress = !m_dhcp->isChecked();
    for (QLineEdit *field : {m_ip, m_netmask, m_gateway}) {
        const bool unusable = fixedAddress && !isDottedIpv4Address(toBytes(field->text()));
        field->setStyleSheet(unusable ? QStringLiteral("QLineEdit { background: #ffd6d6; }")
                                      : QString());
        field->setToolTip(unusable ? tr("Not a dotted IPv4 address such as 192.168.1.20")
                                   : QString());
        field->setProperty("unusable", unusable);
    }
}

void NetworkPage::applyDhcpRule()
{
    const bool fixedAddress = !m_dhcp->isChecked();
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_ipLabel, m_netmaskLabel, m_gatewayLabel, m_ip, m_netmask, m_gateway})
        widget->setEnabled(fixedAddress);
    markUnusableAddresses();
}

void NetworkPage::onCheckBoxClicked()
{
    m_model.network.dhcpEnabled = m_dhcp->isChecked();
    m_model.network.frontPanelLocked = m_frontPanel->isChecked();
    m_model.network.irLocked = m_ir->isChecked();
    applyDhcpRule();
}

void NetworkPage::onBrightnessMoved(int level)
{
    m_model.network.displayLevel = level;
    m_level->setText(levelText(level));
}

} // namespace kez
