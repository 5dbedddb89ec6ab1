// SPDX-License-Identifier: GPL-3.0-or-later
#include "serialportdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace kez {

// Each entry shows location and description, such as "/dev/ttyUSB0 (USB Serial)", but carries the
// bare location as its data, which device() and preselect() rely on.
SerialPortDialog::SerialPortDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Serial Port"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Port of the KEZ:"), this));
    m_ports = new QComboBox(this);
    m_ports->setEditable(true);
    // Typed text stays in the edit field and does not become an entry without data.
    m_ports->setInsertPolicy(QComboBox::NoInsert);
    m_ports->setMinimumWidth(280);
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts()) {
        const QString description = port.description();
        m_ports->addItem(description.isEmpty()
                             ? port.systemLocation()
                             : port.systemLocation() + QStringLiteral(" (") + description + u')',
                         port.systemLocation());
    }
    m_ports->setCurrentIndex(m_ports->count() > 0 ? 0 : -1);
    layout->addWidget(m_ports);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Typing in an editable combo box can leave the old index current, so the entry's data counts only
// while the text still matches it. With the first entry current and "/dev/ttyS5" typed, the typed
// text is returned, trimmed.
QString SerialPortDialog::device() const
{
    const int index = m_ports->currentIndex();
    if (index >= 0 && m_ports->currentText() == m_ports->itemText(index))
        return m_ports->itemData(index).toString();
    return m_ports->currentText().trimmed();
}

// An empty device keeps the first port found; one that is not listed is put in as typed text.
void SerialPortDialog::preselect(const QString &device)
{
    if (device.isEmpty())
        return;
    const int index = m_ports->findData(device);
    if (index >= 0)
        m_ports->setCurrentIndex(index);
    else
        m_ports->setEditText(device);
}

// The device goes in as the preselection and is replaced only on true. Accepting an empty field
// counts as cancelling.
bool SerialPortDialog::choose(QWidget *parent, QString &device)
{
    SerialPortDialog dialog(parent);
    dialog.preselect(device);
    if (dialog.exec() != QDialog::Accepted || dialog.device().isEmpty())
        return false;
    device = dialog.device();
    return true;
}

} // namespace kez
