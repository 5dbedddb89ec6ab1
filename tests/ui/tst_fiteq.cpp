// SPDX-License-Identifier: GPL-3.0-or-later
#include "useredits.h"

#include "config/eqfit.h"
#include "config/measuredcurve.h"
#include "ui/fiteqdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include <cmath>

using namespace kez;
using namespace kez::test;

class TestFitEq : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }
    void fitAppliesAsOneStep();
    void unreadableMeasurementAppliesNothing();
    void measurementFilesAsTheyArrive_data();
    void measurementFilesAsTheyArrive();
    void severalSeatsWithTheChosenOptions();
    void aRangeTooNarrowAppliesNothing();
};

namespace {

/// Writes a room measured at one seat: 70 dB plus `offset`, tilted by `tilt` dB per octave
/// about 1 kHz, less what `gains` would add, from 20 Hz to 20 kHz.
QString writeSeat(const QTemporaryDir &folder, const QString &name, const BandLevels &gains,
                  double offset, double tilt)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    for (const double frequency : responseFrequencies()) {
        const double level = 70 + offset + tilt * std::log2(frequency / 1000) -
                             nominalResponse(gains, frequency);
        file.write(QByteArray::number(frequency, 'f', 4) + ' ' +
                   QByteArray::number(level, 'f', 6) + "\n");
    }
    return path;
}

/// Types `digits` into a spin box as a user does: a click in it, Ctrl+A, the digits, and
/// `end` (Tab or Return).
void typeNumber(QSpinBox *field, const QString &digits, Qt::Key end)
{
    // Tab takes a number only where focus moves: in the active window.
    field->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(field->window()));
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(8, field->height() / 2));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, digits);
    QTest::keyClick(field, end);
}

} // namespace

// Chosen with the mouse and applied with Enter, the fit sets the zone's bands (and the mode
// that uses them) as one step, which Ctrl+Z takes back.
void TestFitEq::fitAppliesAsOneStep()
{
    QTemporaryDir folder;
    const BandLevels gains{4, -3, 0, 2, -6, 1, 0, 5, -2, 0};
    const QString room = writeExactRoom(folder, gains);
    auto window = loadedWindow(editableKez8());
    clickTab(*window, MainWindow::ZoneAudioControls);
    clickRow(window->zoneAudioPage()->zoneList(), 1); // zone 2, in preset mode
    QAction *fit = window->action("Fit EQ to Measurement...");
    QVERIFY(fit->isEnabled());

    QString errors;
    whenModalShows<FitEqDialog>([&](FitEqDialog *dialog) {
        answerFileDialog(room);
        QTest::mouseClick(dialog->measurementButton(), Qt::LeftButton);
        errors = dialog->errors()->text();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    fit->trigger();
    QVERIFY2(errors.contains("after: 0.00 dB"), qPrintable(errors));
    QCOMPARE(window->model().zone(2).bands, gains);
    QCOMPARE(window->model().zone(2).dspMode, 1);
    QCOMPARE(caption(window->undoAction()), "Undo Fitted Zone 2's EQ");
    QCOMPARE(window->zoneAudioPage()->bands()->valueText(1)->text(), "4");

    reactivate(window.get());
    pressKeys(window.get(), QKeySequence::Undo);
    QCOMPARE(window->model().zone(2).bands, BandLevels{});
    QCOMPARE(window->model().zone(2).dspMode, 2);
    QVERIFY(!window->isModified());

    clickTab(*window, MainWindow::Network);
    QVERIFY(!fit->isEnabled());
}

// A file no curve can be read from is named with its line, and Apply stays off; Escape
// leaves the configuration as it was.
void TestFitEq::unreadableMeasurementAppliesNothing()
{
    QTemporaryDir folder;
    const QString bad = folder.filePath("bad.txt");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("100 70\n50 71\n");
    file.close();
    auto window = loadedWindow(editableKez8());
    clickTab(*window, MainWindow::EqPresets);

    QString errors;
    bool applyEnabled = true;
    whenModalShows<FitEqDialog>([&](FitEqDialog *dialog) {
        answerFileDialog(bad);
        QTest::mouseClick(dialog->measurementButton(), Qt::LeftButton);
        errors = dialog->errors()->text();
        applyEnabled = dialog->buttons()->button(QDialogButtonBox::Apply)->isEnabled();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    window->action("Fit EQ to Measurement...")->trigger();
    QCOMPARE(errors, "bad.txt: line 2: the frequency 50 is not above 100");
    QVERIFY(!applyEnabled);
    QVERIFY(!window->document().undoStack()->canUndo());
}

void TestFitEq::measurementFilesAsTheyArrive_data()
{
    QTest::addColumn<QByteArray>("measurement"); // empty: a file of 64 MiB and a byte
    QTest::addColumn<QString>("errors");         // what the dialog says, or how it ends
    QTest::addColumn<bool>("applies");

    QTest::newRow("a CSV after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF"
                      "Freq,SPL\r\n20,70\r\n1000,70\r\n20000,70\r\n")
        << "after: 0.00 dB" << true;
    QTest::newRow("a level of 1e308")
        << QByteArray("20 70\n1000 1e308\n20000 70\n")
        << "room.txt: line 2: the level \"1e308\" is outside -300..300 dB" << false;
    QTest::newRow("longer than 64 MiB")
        << QByteArray() << "room.txt: longer than 64 MiB, which no measurement is" << false;
}

// The dialog reads a measurement as kezctl fit does: a byte-order mark is no obstacle, a
// level no room has and a file no measurement is are refused, and Apply stays off.
void TestFitEq::measurementFilesAsTheyArrive()
{
    QFETCH(QByteArray, measurement);
    QFETCH(QString, errors);
    QFETCH(bool, applies);
    QTemporaryDir folder;
    const QString room = folder.filePath("room.txt");
    QFile file(room);
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (measurement.isEmpty())
        QVERIFY(file.resize((qint64(64) << 20) + 1)); // a hole: nothing is written
    else
        file.write(measurement);
    file.close();
    auto window = loadedWindow(editableKez8());
    clickTab(*window, MainWindow::EqPresets);

    QString said;
    bool applyEnabled = !applies;
    whenModalShows<FitEqDialog>([&](FitEqDialog *dialog) {
        answerFileDialog(room);
        QTest::mouseClick(dialog->measurementButton(), Qt::LeftButton);
        said = dialog->errors()->text();
        applyEnabled = dialog->buttons()->button(QDialogButtonBox::Apply)->isEnabled();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    window->action("Fit EQ to Measurement...")->trigger();
    QVERIFY2(applies ? said.contains(errors) : said == errors, qPrintable(said));
    QCOMPARE(applyEnabled, applies);
}

// Three seats chosen together are averaged: their tilts and levels cancel, so the fit is
// the one of the room they share. The smoothing, range and dip limit chosen in the dialog
// make the fit Apply sets, listed band by band, and Enter in the last field applies it.
// The next time the dialog opens, it offers the same choices.
void TestFitEq::severalSeatsWithTheChosenOptions()
{
    QTemporaryDir folder;
    const BandLevels gains{4, 6, -4, 3, 0, -2, 5, 0, -3, 2}; // the range leaves out 1 and 10
    const QStringList seats{writeSeat(folder, "seat1.txt", gains, 0, 2),
                            writeSeat(folder, "seat2.txt", gains, 9, -2),
                            writeSeat(folder, "seat3.txt", gains, -5, 0)};
    auto window = loadedWindow(editableKez8());
    clickTab(*window, MainWindow::ZoneAudioControls);
    clickRow(window->zoneAudioPage()->zoneList(), 2); // zone 3

    QStringList shownBands;
    QString measurementShown;
    QString errors;
    whenModalShows<FitEqDialog>([&](FitEqDialog *dialog) {
        answerFileDialogWithFiles(seats);
        QTest::mouseClick(dialog->measurementButton(), Qt::LeftButton);
        measurementShown = dialog->findChild<QLineEdit *>()->text();
        // Alt+S goes to the smoothing, and Down twice chooses 1/6 octave.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dialog->smoothing());
        QTest::keyClick(dialog->smoothing(), Qt::Key_Down);
        QTest::keyClick(dialog->smoothing(), Qt::Key_Down);
        typeNumber(dialog->from(), "40", Qt::Key_Tab);
        typeNumber(dialog->to(), "16000", Qt::Key_Tab);
        for (int band = 1; band <= BandCount; ++band)
            shownBands << dialog->bandValue(band)->text();
        errors = dialog->errors()->text();
        typeNumber(dialog->dipLimit(), "0", Qt::Key_Return);
    });
    window->action("Fit EQ to Measurement...")->trigger();
    QCOMPARE(measurementShown, "seat1.txt, seat2.txt, seat3.txt");
    QVERIFY2(errors.contains("averaging 3 measurements"), qPrintable(errors));

    // The test's own reckoning, from the files and the choices made.
    QList<MeasuredCurve> curves;
    QString error;
    for (const QString &seat : seats)
        curves << *readMeasuredCurveFile(seat, error);
    FitOptions chosen;
    chosen.smoothing = 6;
    chosen.from = 40;
    chosen.to = 16000;
    chosen.dipLimit = 0;
    const std::optional<EqFit> expected = fitEq(curves, std::nullopt, chosen, error);
    QVERIFY2(expected, qPrintable(error));
    QCOMPARE(window->model().zone(3).bands, expected->gains);
    QCOMPARE(expected->gains[0], 0);
    QCOMPARE(expected->gains[9], 0);
    QCOMPARE(window->model().zone(3).dspMode, int(DspMode::ZqMode));
    chosen.dipLimit = 6; // as the bands were listed, before the dip limit was typed
    const BandLevels listed = fitEq(curves, std::nullopt, chosen, error)->gains;
    QStringList reckoned;
    for (const std::int8_t gain : listed)
        reckoned << (gain > 0 ? "+" : "") + QString::number(gain);
    QCOMPARE(shownBands, reckoned);

    QString smoothing;
    QList<int> numbers;
    whenModalShows<FitEqDialog>([&](FitEqDialog *dialog) {
        smoothing = dialog->smoothing()->currentText();
        numbers = {dialog->from()->value(), dialog->to()->value(), dialog->dipLimit()->value()};
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    window->action("Fit EQ to Measurement...")->trigger();
    QCOMPARE(smoothing, "1/6 octave");
    QCOMPARE(numbers, (QList<int>{40, 16000, 0}));
}

// A range of less than two octaves is named and applies nothing; widened again, the fit
// comes back.
void TestFitEq::aRangeTooNarrowAppliesNothing()
{
    QTemporaryDir folder;
    const QString room = writeExactRoom(folder, BandLevels{3, 0, 0, 0, 0, 0, 0, 0, 0, -3});
    auto window = loadedWindow(editableKez8());
    clickTab(*window, MainWindow::EqPresets);

    QString narrow;
    bool applyWhenNarrow = true;
    bool applyWhenWide = false;
    whenModalShows<FitEqDialog>([&](FitEqDialog *dialog) {
        answerFileDialog(room);
        QTest::mouseClick(dialog->measurementButton(), Qt::LeftButton);
        QPushButton *apply = dialog->buttons()->button(QDialogButtonBox::Apply);
        typeNumber(dialog->from(), "5000", Qt::Key_Tab);
        typeNumber(dialog->to(), "10000", Qt::Key_Tab);
        narrow = dialog->errors()->text();
        applyWhenNarrow = apply->isEnabled();
        typeNumber(dialog->from(), "20", Qt::Key_Tab);
        applyWhenWide = apply->isEnabled();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    window->action("Fit EQ to Measurement...")->trigger();
    QCOMPARE(narrow, "From and To: the range 5000 to 10000 Hz spans less than two octaves");
    QVERIFY(!applyWhenNarrow);
    QVERIFY(applyWhenWide);
    QVERIFY(!window->document().undoStack()->canUndo());
}

QTEST_MAIN(TestFitEq)
#include "tst_fiteq.moc"
