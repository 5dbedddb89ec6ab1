// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QComboBox;

namespace kez {

/// Asks which serial port the unit is on: the ports present, the first preselected, or a
/// device path typed by the user (a USB adapter's by-id path, a pseudo-terminal).
class SerialPortDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SerialPortDialog(QWidget *parent = nullptr);

    QComboBox *portList() const { return m_ports; }
    /// The chosen port as a device path or port name.
    QString device() const;
    /// Selects `device` when it is listed, else puts it in the field as typed.
    void preselect(const QString &device);

    /// Shows the chooser with `device` preselected; true with `device` set when the user
    /// chose a port with OK.
    static bool choose(QWidget *parent, QString &device);

private:
    QComboBox *m_ports;
};

} // namespace kez
