// SPDX-License-Identifier: GPL-3.0-or-later
#include "fiteqdialog.h"

#include "dialogs.h"
#include "fitplot.h"

#include "config/measuredcurve.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace kez {

namespace {

const QString FolderKey = QStringLiteral("fit/folder");

/// Reads a curve file; nothing, with `error` naming the file and the line, when it cannot.
std::optional<MeasuredCurve> readCurveFile(const QString &path, QString &error)
{
    std::optional<MeasuredCurve> curve = readMeasuredCurveFile(path, error);
    if (!curve)
        error = QFileInfo(path).fileName() + QStringLiteral(": ") + error;
    return curve;
}

} // namespace

FitEqDialog::FitEqDialog(const QString &what, QWidget *parent)
    : QDialog(parent), m_measurement(new QLineEdit(this)), m_target(new QLineEdit(this)),
      m_chooseMeasurement(new QPushButton(tr("&Measurement..."), this)),
      m_chooseTarget(new QPushButton(tr("&Target..."), this)), m_plot(new FitPlot(this)),
      m_errors(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Fit %1 EQ to Measurement").arg(what));
    auto *files = new QGridLayout;
    files->addWidget(new QLabel(tr("Measurement:"), this), 0, 0);
    files->addWidget(m_measurement, 0, 1);
    files->addWidget(m_chooseMeasurement, 0, 2);
    files->addWidget(new QLabel(tr("Target:"), this), 1, 0);
    files->addWidget(m_target, 1, 1);
    files->addWidget(m_chooseTarget, 1, 2);
    for (QLineEdit *field : {m_measurement, m_target})
        field->setReadOnly(true);
    m_measurement->setAccessibleName(tr("Measurement"));
    m_target->setAccessibleName(tr("Target"));
    m_target->setPlaceholderText(tr("flat"));
    m_errors->setWordWrap(true);
    m_errors->setText(tr("Choose a room measurement: a measurement program's text export, a "
                         "CSV with a frequency column, or a GraphicEQ line."));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(m_plot, 1);
    layout->addWidget(m_errors);
    layout->addWidget(m_buttons);

    QPushButton *apply = m_buttons->button(QDialogButtonBox::Apply);
    apply->setEnabled(false);
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_chooseMeasurement, &QPushButton::clicked, this, [this] {
        const QString path = chooseCurve();
        if (path.isEmpty())
            return;
        m_measurement->setText(path);
        refit();
    });
    connect(m_chooseTarget, &QPushButton::clicked, this, [this] {
        const QString path = chooseCurve();
        if (path.isEmpty())
            return;
        m_target->setText(path);
        refit();
    });
}

QString FitEqDialog::chooseCurve()
{
    QSettings settings;
    const QString path =
        askOpenFileName(this, {settings.value(FolderKey).toString(),
                               {},
                               tr("Measurements (*.txt *.csv *.frd);;All Files (*)"),
                               {}});
    if (!path.isEmpty())
        settings.setValue(FolderKey, QFileInfo(path).absolutePath());
    return path;
}

void FitEqDialog::refit()
{
    m_fit.reset();
    QString error;
    std::optional<MeasuredCurve> measured = readCurveFile(m_measurement->text(), error);
    std::optional<MeasuredCurve> target;
    if (measured && !m_target->text().isEmpty())
        target = readCurveFile(m_target->text(), error);
    if (measured && (m_target->text().isEmpty() || target)) {
        m_fit = fitEq(*measured, target, error);
        if (!m_fit)
            error = QFileInfo(m_measurement->text()).fileName() + QStringLiteral(": ") + error;
    }
    m_plot->showFit(m_fit);
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(bool(m_fit));
    if (!m_fit) {
        m_errors->setText(error);
        return;
    }
    m_errors->setText(tr("Error before: %1 dB; after: %2 dB (largest %3 dB), over %4 points.")
                          .arg(m_fit->rmsBefore, 0, 'f', 2)
                          .arg(m_fit->rmsAfter, 0, 'f', 2)
                          .arg(m_fit->maxAfter, 0, 'f', 2)
                          .arg(m_fit->points));
}

} // namespace kez
