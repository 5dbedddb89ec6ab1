// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"
#include "document/settingedit.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace kez {

/// "Network": DHCP and the address fields, the two lockouts and the display brightness.
/// Each edit is told as it is made; an address counts as typed until its field is left.
class NetworkPage : public QWidget
{
    Q_OBJECT

public:
    NetworkPage(const ConfigModel &model, QWidget *parent = nullptr);

    QCheckBox *dhcpBox() const { return m_dhcp; }
    QCheckBox *frontPanelBox() const { return m_frontPanel; }
    QCheckBox *irBox() const { return m_ir; }
    QLineEdit *ipField() const { return m_ip; }
    QLineEdit *netmaskField() const { return m_netmask; }
    QLineEdit *gatewayField() const { return m_gateway; }
    QSlider *brightnessSlider() const { return m_brightness; }
    QLabel *levelLabel() const { return m_level; }
    /// The line at the top that says live tuning leaves the network settings alone.
    QLabel *liveNote() const { return m_liveNote; }
    void showLiveNote(bool live);

    /// Shows the settings as the model holds them; the level label shows the level read.
    void showSettings();
    /// The DHCP rule: the address fields and their labels are usable only without DHCP.
    void applyDhcpRule();

signals:
    void settingEdited(const kez::SettingEdit &edit);

private:
    void markUnusableAddresses();

    const ConfigModel &m_model;
    QCheckBox *m_dhcp;
    QCheckBox *m_frontPanel;
    QCheckBox *m_ir;
    QLabel *m_ipLabel;
    QLabel *m_netmaskLabel;
    QLabel *m_gatewayLabel;
    QLineEdit *m_ip;
    QLineEdit *m_netmask;
    QLineEdit *m_gateway;
    QSlider *m_brightness;
    QLabel *m_level;
    QLabel *m_liveNote;
};

} // namespace kez
