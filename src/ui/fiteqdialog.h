// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/eqfit.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kez {

class FitPlot;

/// "Fit EQ to Measurement": the user chooses a room measurement and, if wanted, a target;
/// the fit shows as curves with the errors before and after, and Apply takes its gains.
class FitEqDialog : public QDialog
{
    Q_OBJECT

public:
    /// `what` names the zone or preset the gains are for ("Zone 3").
    explicit FitEqDialog(const QString &what, QWidget *parent = nullptr);

    QPushButton *measurementButton() const { return m_chooseMeasurement; }
    QPushButton *targetButton() const { return m_chooseTarget; }
    QLabel *errors() const { return m_errors; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    /// The fit shown; nothing before a measurement is chosen or when it cannot be used.
    const std::optional<EqFit> &fit() const { return m_fit; }

private:
    /// Asks for a curve file, starting in the folder last used; empty when cancelled.
    QString chooseCurve();
    void refit();

    QLineEdit *m_measurement;
    QLineEdit *m_target;
    QPushButton *m_chooseMeasurement;
    QPushButton *m_chooseTarget;
    FitPlot *m_plot;
    QLabel *m_errors;
    QDialogButtonBox *m_buttons;
    std::optional<EqFit> m_fit;
};

} // namespace kez
