// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportdetailsdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>

namespace kez {

namespace {

// Keys shared by the constructor, which reads them, and remember(), which writes them; both must
// use the same ones for answers to come back.
const QString SiteKey = QStringLiteral("report/site");
const QString CustomerKey = QStringLiteral("report/customer");
const QString TechnicianKey = QStringLiteral("report/technician");

} // namespace

ReportDetailsDialog::ReportDetailsDialog(QWidget *parent)
    : QDialog(parent), m_site(new QLineEdit(this)), m_customer(new QLineEdit(this)),
      m_technician(new QLineEdit(this))
{
    setWindowTitle(tr("Report"));
    const QSettings settings;
    // A key never stored gives an empty string, so the first use starts with blank fields.
    m_site->setText(settings.value(SiteKey).toString());
    m_customer->setText(settings.value(CustomerKey).toString());
    m_technician->setText(settings.value(TechnicianKey).toString());
    // Wide enough for 40 characters, counted as a line edit counts the 17 it is wide for.
    const int width =
        m_site->sizeHint().width() + m_site->fontMetrics().horizontalAdvance(u'x') * (40 - 17);
    // One width for the three fields, measured on m_site: if an "x" is 7 pixels wide, 23 * 7 = 161
    // pixels are added to the size hint.
    for (QLineEdit *field : {m_site, m_customer, m_technician})
        field->setMinimumWidth(width);
    auto *form = new QFormLayout(this);
    form->addRow(tr("&Site:"), m_site);
    form->addRow(tr("&Customer:"), m_customer);
    form->addRow(tr("&Technician:"), m_technician);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// Trimmed on reading, like the two below, so the field itself keeps what was typed and a blank
// answer comes back empty.
QString ReportDetailsDialog::site() const
{
    return m_site->text().trimmed();
}

QString ReportDetailsDialog::customer() const
{
    return m_customer->text().trimmed();
}

QString ReportDetailsDialog::technician() const
{
    return m_technician->text().trimmed();
}

// Neither button calls this, so the caller decides whether the answers are kept. They are stored
// trimmed, and an emptied field replaces the earlier answer.
void ReportDetailsDialog::remember() const
{
    QSettings settings;
    settings.setValue(SiteKey, site());
    settings.setValue(CustomerKey, customer());
    settings.setValue(TechnicianKey, technician());
}

} // namespace kez
