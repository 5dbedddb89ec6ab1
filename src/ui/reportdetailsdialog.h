// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;

namespace kez {

/// Asks for the site, the customer and the technician that top a report, offering the
/// answers given last time.
class ReportDetailsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportDetailsDialog(QWidget *parent = nullptr);

    QString site() const;
    QString customer() const;
    QString technician() const;
    QLineEdit *siteField() const { return m_site; }

    /// Keeps the answers for the next report.
    void remember() const;

private:
    QLineEdit *m_site;
    QLineEdit *m_customer;
    QLineEdit *m_technician;
};

} // namespace kez
