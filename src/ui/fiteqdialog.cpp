// SPDX-License-Identifier: GPL-3.0-or-later
#include "fiteqdialog.h"

#include "dialogs.h"
#include "fitplot.h"

#include "config/eqresponse.h"
#include "config/measuredcurve.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kez {

namespace {

// Turns measured room curves, and a target if one is chosen, into one gain per EQ band, and does
// it again at each change of a file or control. Chosen paths go through readCurves(), which keeps
// the parsed curves, and then refit(), which joins them with options() into m_fit; the drawing,
// band values, message and Apply button all follow m_fit. A new file needs readCurves() before
// refit(), while a changed control runs refit() on the curves already in memory. A failed read
// travels between the two in m_readError. The options and the last folder are kept in QSettings
// under these keys.
const QString FolderKey = QStringLiteral("fit/folder");
const QString SmoothingKey = QStringLiteral("fit/smoothing");
const QString FromKey = QStringLiteral("fit/from");
const QString ToKey = QStringLiteral("fit/to");
const QString DipLimitKey = QStringLiteral("fit/dipLimit");

// The range fields span the response grid; at its ends they set no bound.
constexpr int LowestHertz = 20;
constexpr int HighestHertz = 20000;
constexpr int MostDipLimit = 20;

/// Reads a curve file; nothing, with `error` naming the file and the line, when it cannot.
std::optional<MeasuredCurve> readCurveFile(const QString &path, QString &error)
{
    std::optional<MeasuredCurve> curve = readMeasuredCurveFile(path, error);
    if (!curve)
        error = QFileInfo(path).fileName() + QStringLiteral(": ") + error;
    return curve;
}

QSpinBox *hertzField(int value, const QString &name, QWidget *parent)
{
    auto *field = new QSpinBox(parent);
    // Set before the value: a new spin box ends at 99, so a value of 20000 set first would be cut
    // to 99.
    field->setRange(LowestHertz, HighestHertz);
    // The step is the power of ten below the value's leading digit: 10 at 250 Hz, 100 at 1100 Hz.
    field->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    field->setSuffix(QStringLiteral(" Hz"));
    field->setValue(std::clamp(value, LowestHertz, HighestHertz));
    field->setAccessibleName(name);
    field->setKeyboardTracking(false); // fit once the number is typed, not at each digit
    return field;
}

// Only a gain above zero needs a sign added: 3 gives "+3", 0 gives "0", and -2 brings its own
// minus.
QString signedGain(int gain)
{
    return (gain > 0 ? QStringLiteral("+") : QString()) + QString::number(gain);
}

} // namespace

FitEqDialog::FitEqDialog(const QString &what, QWidget *parent)
    : QDialog(parent), m_measurement(new QLineEdit(this)), m_target(new QLineEdit(this)),
      m_chooseMeasurement(new QPushButton(tr("&Measurement..."), this)),
      m_chooseTarget(new QPushButton(tr("&Target..."), this)), m_smoothing(new QComboBox(this)),
      m_plot(new FitPlot(this)), m_errors(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Fit %1 EQ to Measurement").arg(what));
    const QSettings settings;

    auto *files = new QGridLayout;
    files->addWidget(new QLabel(tr("Measurement:"), this), 0, 0);
    files->addWidget(m_measurement, 0, 1);
    files->addWidget(m_chooseMeasurement, 0, 2);
    files->addWidget(new QLabel(tr("Target:"), this), 1, 0);
    files->addWidget(m_target, 1, 1);
    files->addWidget(m_chooseTarget, 1, 2);
    // Files are chosen through the buttons alone, so the text shown cannot drift from
    // m_measurementPaths and m_targetPath.
    for (QLineEdit *field : {m_measurement, m_target})
        field->setReadOnly(true);
    m_measurement->setAccessibleName(tr("Measurement"));
    m_measurement->setPlaceholderText(tr("one file per seat; several are averaged"));
    m_target->setAccessibleName(tr("Target"));
    m_target->setPlaceholderText(tr("flat"));
    // Only Apply answers Enter: after choosing the files, Enter applies the fit.
    for (QPushButton *button : {m_chooseMeasurement, m_chooseTarget})
        button->setAutoDefault(false);

    m_smoothing->addItem(tr("None"), 0);
    for (const int fraction : OctaveFractions)
        m_smoothing->addItem(tr("1/%1 octave").arg(fraction), fraction);
    // findData() gives -1 for a stored fraction that is not in the list; max() turns that into row
    // 0, "None".
    m_smoothing->setCurrentIndex(
        std::max(0, m_smoothing->findData(settings.value(SmoothingKey, 0).toInt())));
    m_smoothing->setAccessibleName(tr("Smoothing"));
    m_from = hertzField(settings.value(FromKey, LowestHertz).toInt(), tr("From"), this);
    m_to = hertzField(settings.value(ToKey, HighestHertz).toInt(), tr("To"), this);
    m_dipLimit = new QSpinBox(this);
    m_dipLimit->setRange(0, MostDipLimit);
    m_dipLimit->setSuffix(tr(" dB"));
    // The range set above limits a stored value too: 35 would become 20.
    m_dipLimit->setValue(settings.value(DipLimitKey, DefaultDipLimit).toInt());
    m_dipLimit->setAccessibleName(tr("Dip limit"));
    m_dipLimit->setKeyboardTracking(false);
    m_dipLimit->setToolTip(tr("A point further below the target counts as this far below: "
                              "a deep null is the room's, not the EQ's to fill. 0 boosts "
                              "nothing."));
    auto *how = new QHBoxLayout;
    // The buddy lets the label's mnemonic move the focus to its field, since a spin box or combo
    // box has no caption of its own.
    const auto labelled = [&](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        how->addWidget(label);
        how->addWidget(field);
    };
    labelled(tr("&Smoothing:"), m_smoothing);
    labelled(tr("&From:"), m_from);
    // Alt+T already belongs to the Target button, so this label answers to Alt+O.
    labelled(tr("T&o:"), m_to);
    labelled(tr("&Dip limit:"), m_dipLimit);
    how->addStretch();

    // The values Apply sets, band by band, under the drawing.
    auto *bands = new QGridLayout;
    bands->addWidget(new QLabel(tr("Hz"), this), 0, 0);
    bands->addWidget(new QLabel(tr("dB"), this), 1, 0);
    // Bands count from 1 here, which leaves grid column 0 to the "Hz" and "dB" captions; the
    // arrays count from 0, hence band - 1.
    for (int band = 1; band <= BandCount; ++band) {
        auto *caption = new QLabel(QLatin1StringView(BandCaptions[band - 1]), this);
        auto *value = new QLabel(this);
        for (QLabel *label : {caption, value})
            label->setAlignment(Qt::AlignCenter);
        value->setAccessibleName(tr("%1 Hz band").arg(caption->text()));
        bands->addWidget(caption, 0, band);
        bands->addWidget(value, 1, band);
        m_bandValues[band - 1] = value;
    }

    m_errors->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(how);
    layout->addWidget(m_plot, 1);
    layout->addLayout(bands);
    layout->addWidget(m_errors);
    layout->addWidget(m_buttons);

    QPushButton *apply = m_buttons->button(QDialogButtonBox::Apply);
    apply->setEnabled(false);
    apply->setDefault(true);
    // An Apply button does not make the button box emit accepted(), so its click is connected to
    // accept() directly. Cancel does reach the box's rejected().
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_chooseMeasurement, &QPushButton::clicked, this, [this] {
        const QStringList paths = chooseCurves(true);
        // Cancelling the file dialog leaves the earlier choice and its fit as they were.
        if (paths.isEmpty())
            return;
        // The new choice replaces the earlier files rather than adding to them, so all seats have
        // to be picked in one go.
        m_measurementPaths = paths;
        QStringList shown;
        for (const QString &path : paths)
            shown << (paths.size() == 1 ? QDir::toNativeSeparators(path)
                                        : QFileInfo(path).fileName());
        m_measurement->setText(shown.join(QStringLiteral(", ")));
        // With several files the field has bare names, so the tool tip gives the full paths, one
        // to a line.
        m_measurement->setToolTip(QDir::toNativeSeparators(paths.join(u'\n')));
        // The result can be ignored: after a failure refit() finds m_readError set and shows it
        // instead of a fit.
        readCurves();
        refit();
    });
    connect(m_chooseTarget, &QPushButton::clicked, this, [this] {
        const QStringList paths = chooseCurves(false);
        if (paths.isEmpty())
            return;
        m_targetPath = paths.first();
        m_target->setText(QDir::toNativeSeparators(m_targetPath));
        // Reads the measurements again along with the target, so files changed on disk since they
        // were chosen count with their new contents.
        readCurves();
        refit();
    });
    // Connected after the stored options are in the controls and the band labels exist. refit()
    // writes to those labels, so a signal sent while the controls were being filled would meet
    // null pointers.
    connect(m_smoothing, &QComboBox::currentIndexChanged, this, &FitEqDialog::refit);
    for (QSpinBox *field : {m_from, m_to, m_dipLimit})
        connect(field, &QSpinBox::valueChanged, this, &FitEqDialog::refit);
    // finished() follows both accept() and reject(), so the options are kept after Cancel as well.
    connect(this, &QDialog::finished, this, &FitEqDialog::rememberOptions);
    // No file is chosen yet, so this leaves the bare grid, empty band values and a disabled Apply,
    // with the invitation to choose a measurement or, if the restored From and To are refused, the
    // reason.
    refit();
}

FitOptions FitEqDialog::options() const
{
    FitOptions options;
    options.smoothing = m_smoothing->currentData().toInt();
    // Zero stands for "no bound": a From of 20 gives 0 and 21 gives 21. To works the same way at
    // 20000.
    options.from = m_from->value() > LowestHertz ? m_from->value() : 0;
    options.to = m_to->value() < HighestHertz ? m_to->value() : 0;
    options.dipLimit = m_dipLimit->value();
    return options;
}

// Stores what the fields show, not what options() makes of them, so an unbounded From is kept as
// 20 and not as 0.
void FitEqDialog::rememberOptions() const
{
    QSettings settings;
    settings.setValue(SmoothingKey, m_smoothing->currentData().toInt());
    settings.setValue(FromKey, m_from->value());
    settings.setValue(ToKey, m_to->value());
    settings.setValue(DipLimitKey, m_dipLimit->value());
}

QStringList FitEqDialog::chooseCurves(bool several)
{
    QSettings settings;
    const FileRequest request{settings.value(FolderKey).toString(), {},
                              tr("Measurements (*.txt *.csv *.frd);;All Files (*)"), {}};
    QStringList paths;
    if (several)
        paths = askOpenFileNames(this, request);
    else if (const QString path = askOpenFileName(this, request); !path.isEmpty())
        paths << path;
    // Measurements and targets share one folder, stored as soon as a file is picked, so it stays
    // even when the fit is then cancelled.
    if (!paths.isEmpty())
        settings.setValue(FolderKey, QFileInfo(paths.first()).absolutePath());
    return paths;
}

// All or nothing: the old curves are dropped first, and the first file that fails ends the reading
// and empties m_measurements, so a fit is never made from some of the seats. With no paths chosen
// it succeeds and leaves no curves. A target may be read before there is a measurement.
bool FitEqDialog::readCurves()
{
    m_measurements.clear();
    m_targetCurve.reset();
    m_readError.clear();
    for (const QString &path : m_measurementPaths) {
        std::optional<MeasuredCurve> curve = readCurveFile(path, m_readError);
        if (!curve) {
            m_measurements.clear();
            return false;
        }
        m_measurements.append(std::move(*curve));
    }
    if (!m_targetPath.isEmpty()) {
        m_targetCurve = readCurveFile(m_targetPath, m_readError);
        if (!m_targetCurve) {
            m_measurements.clear();
            return false;
        }
    }
    return true;
}

void FitEqDialog::refit()
{
    // Dropped first, so that any way out of here without a new fit also leaves none for Apply to
    // take.
    m_fit.reset();
    QString error = m_readError;
    const FitOptions how = options();
    const QString wrongRange = rangeError(how);
    // The first problem wins: a read error hides a wrong range, and either one keeps fitEq() from
    // being called. The range is checked even before a measurement is chosen.
    if (error.isEmpty() && !wrongRange.isEmpty()) {
        error = tr("From and To: %1").arg(wrongRange);
    } else if (error.isEmpty() && !m_measurements.isEmpty()) {
        m_fit = fitEq(m_measurements, m_targetCurve, how, error);
        if (!m_fit) {
            QStringList names;
            for (const QString &path : m_measurementPaths)
                names << QFileInfo(path).fileName();
            // The fit uses all the measurements together, so its error carries every name, as in
            // "left.txt, right.txt: ...".
            error = names.join(QStringLiteral(", ")) + QStringLiteral(": ") + error;
        }
    }
    m_plot->showFit(m_fit);
    // Apply can be pressed only while there is a fit, so fit() holds a value once Apply has closed
    // the dialog.
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(bool(m_fit));
    for (int band = 1; band <= BandCount; ++band)
        m_bandValues[band - 1]->setText(m_fit ? signedGain(m_fit->gains[band - 1]) : QString());
    // The invitation must not cover an error: after a failed read m_measurements is empty too, but
    // the error is set.
    if (m_measurements.isEmpty() && error.isEmpty())
        error = tr("Choose a room measurement: a measurement program's text export, a CSV "
                   "with a frequency column, or a GraphicEQ line. Several (one per seat) are "
                   "averaged.");
    if (!m_fit) {
        m_errors->setText(error);
        return;
    }
    // The upper frequency gets five significant digits because 'g' with four would turn 20000 into
    // "2e+04".
    QString said =
        tr("Error before: %1 dB; after: %2 dB (largest %3 dB), over %4 points from %5 to %6 Hz")
            .arg(m_fit->rmsBefore, 0, 'f', 2)
            .arg(m_fit->rmsAfter, 0, 'f', 2)
            .arg(m_fit->maxAfter, 0, 'f', 2)
            .arg(m_fit->points)
            .arg(m_fit->frequencies.front(), 0, 'g', 4)
            .arg(m_fit->frequencies.back(), 0, 'g', 5);
    if (m_measurements.size() > 1)
        said += tr(", averaging %1 measurements").arg(m_measurements.size());
    said += tr("; dips limited to %1 dB.").arg(m_dipLimit->value());
    m_errors->setText(said);
}

} // namespace kez
