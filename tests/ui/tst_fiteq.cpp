// SPDX-License-Identifier: GPL-3.0-or-later
#include "useredits.h"

#include "ui/fiteqdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

using namespace kez;
using namespace kez::test;

class TestFitEq : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }
    void fitAppliesAsOneStep();
    void unreadableMeasurementAppliesNothing();
};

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
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    fit->trigger();
    QVERIFY2(errors.contains("after: 0.00 dB"), qPrintable(errors));
    QCOMPARE(window->model().zone(2).bands, gains);
    QCOMPARE(window->model().zone(2).dspMode, 1);
    QCOMPARE(caption(window->undoAction()), "Undo Fit Zone 2 EQ");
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

QTEST_MAIN(TestFitEq)
#include "tst_fiteq.moc"
