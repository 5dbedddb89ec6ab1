// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>
#include <QTimer>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace kez {

class WindowRemote;

/// "Remote Control...": starts and stops the window's phone remote, and while it runs shows
/// the address to open on a phone (also as a QR code), the pairing code and the phones
/// paired, each of which may be forgotten. Closing it leaves the remote running.
class RemoteControlDialog : public QDialog
{
    Q_OBJECT

public:
    /// The settings that keep the address and port last chosen.
    static constexpr const char *AddressKey = "remote/address";
    static constexpr const char *PortKey = "remote/port";

    explicit RemoteControlDialog(WindowRemote &remote, QWidget *parent = nullptr);

    QComboBox *addressList() const { return m_address; }
    QSpinBox *portBox() const { return m_port; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *newCodeButton() const { return m_newCode; }
    QLabel *urlLabel() const { return m_url; }
    /// The address as a QR code, a picture.
    QLabel *qrLabel() const { return m_qr; }
    QLabel *codeLabel() const { return m_code; }
    /// How long the code is still taken.
    QLabel *timeLeftLabel() const { return m_timeLeft; }
    /// The phones paired: name, where from, when last seen, and a Forget button.
    QTreeWidget *phoneList() const { return m_phones; }
    /// Why the remote did not start.
    QLabel *messageLabel() const { return m_message; }

private:
    void fillAddresses();
    void start();
    void showRunning();
    void showCode();
    void showPhones();

    WindowRemote &m_remote;
    QComboBox *m_address;
    QSpinBox *m_port;
    QPushButton *m_start;
    QPushButton *m_stop;
    QPushButton *m_newCode;
    QLabel *m_url;
    QLabel *m_qr;
    QLabel *m_code;
    QLabel *m_timeLeft;
    QTreeWidget *m_phones;
    QLabel *m_message;
    QList<int> m_listed; ///< the devices the list shows, in its order
    QTimer m_tick;       ///< the time left and when each phone was last seen go on
};

} // namespace kez
