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
    void measurementFilesAsTheyArrive_data();
    void measurementFilesAsTheyArrive();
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

QTEST_MAIN(TestFitEq)
#include "tst_fiteq.moc"
