// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/eqfit.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kez {

class FitPlot;

/// "Fit EQ to Measurement": the user chooses one or more room measurements (one per seat)
/// and, if wanted, a target, and how the fit is made (smoothing, range, dip limit, kept
/// between runs); the fit shows as curves with the band values and the errors before and
/// after, and Apply takes its gains.
class FitEqDialog : public QDialog
{
    Q_OBJECT

public:
    /// `what` names the zone or preset the gains are for ("Zone 3").
    explicit FitEqDialog(const QString &what, QWidget *parent = nullptr);

    QPushButton *measurementButton() const { return m_chooseMeasurement; }
    QPushButton *targetButton() const { return m_chooseTarget; }
    QComboBox *smoothing() const { return m_smoothing; }
    QSpinBox *from() const { return m_from; }
    QSpinBox *to() const { return m_to; }
    QSpinBox *dipLimit() const { return m_dipLimit; }
    /// The value Apply sets on band `band` (1 to 10), as shown under the drawing.
    QLabel *bandValue(int band) const { return m_bandValues[band - 1]; }
    QLabel *errors() const { return m_errors; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    /// How the fit is made, as the controls say.
    FitOptions options() const;
    /// The fit shown; nothing before a measurement is chosen or when it cannot be used.
    const std::optional<EqFit> &fit() const { return m_fit; }

private:
    /// Asks for curve files, starting in the folder last used; empty when cancelled.
    QStringList chooseCurves(bool several);
    /// Reads the curves chosen; false, with m_readError saying why, when one cannot be read.
    bool readCurves();
    void refit();
    void rememberOptions() const;

    QLineEdit *m_measurement;
    QLineEdit *m_target;
    QPushButton *m_chooseMeasurement;
    QPushButton *m_chooseTarget;
    QComboBox *m_smoothing;
    QSpinBox *m_from;
    QSpinBox *m_to;
    QSpinBox *m_dipLimit;
    FitPlot *m_plot;
    std::array<QLabel *, BandCount> m_bandValues{};
    QLabel *m_errors;
    QDialogButtonBox *m_buttons;

    QStringList m_measurementPaths;
    QString m_targetPath;
    QList<MeasuredCurve> m_measurements;
    std::optional<MeasuredCurve> m_targetCurve;
    QString m_readError;
    std::optional<EqFit> m_fit;
};

} // namespace kez
