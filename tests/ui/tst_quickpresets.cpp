// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/filecontents.h"
#include "uitesthelpers.h"

#include "ui/bandsliders.h"
#include "ui/eqpresetpage.h"
#include "ui/favoritesmatrix.h"
#include "ui/groupsmatrix.h"
#include "ui/quickeqfiles.h"
#include "ui/quickpresetgroup.h"
#include "ui/zoneaudiopage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kez;
using namespace kez::test;

namespace {

// Creates the file, or empties an existing one, and writes the bytes. A failed QVERIFY here marks
// the test as failed but returns only from this helper, so the calling test goes on.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // Without QIODevice::Text the bytes reach the disk as given, so the "\r\n" line ends stay the
    // same on every platform.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Copies the curve into a QList, the type of the "positions" column in load_data(), so that
// QCOMPARE can compare the two. Entry 0 is band 1.
QList<int> positionsOf(BandSliderBank *bands)
{
    const EqCurve curve = bands->positions();
    return {curve.begin(), curve.end()};
}

QStringList valueTextsOf(BandSliderBank *bands)
{
    QStringList texts;
    // valueText() counts bands from 1, while the list built here counts from 0.
    for (int band = 1; band <= BandCount; ++band)
        texts << bands->valueText(band)->text();
    return texts;
}

/// Answers the next save dialog with `name` and keeps what the dialog offered.
struct SaveDialogAnswer
{
    QString directory;
    QStringList filters;
    QString suffix;
};

// Call this before the click that opens the dialog: the answer has to be waiting when the modal
// dialog shows. An empty `name` cancels the dialog. `seen` is written to only then, so it must
// still exist at that time.
void answerSaveDialog(const QString &name, SaveDialogAnswer *seen = nullptr)
{
    whenModalShows<QFileDialog>([name, seen](QFileDialog *dialog) {
        // Read before the dialog is answered, so a cancelled dialog is recorded too.
        if (seen)
            *seen = {dialog->directory().absolutePath(), dialog->nameFilters(),
                     dialog->defaultSuffix()};
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(name);
        // QFileDialog makes accept() protected but QDialog has it public. As the function is
        // virtual, the call through the base class still runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own Save button does
    });
}

// One slider position per line, band 1 first. Positions grow downwards, so a value has the
// opposite sign of the text beside the slider: -6 in the first line is shown as "6", and 7 in the
// ninth as "-7".
const QByteArray Jazz("-6\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n3\r\n");

} // namespace

/// The quick EQ preset files of both pages, in a folder of their own.
class TestQuickPresets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyFolderGivesEmptyLists();
    void saveZoneCurve();
    void saveCancelledWritesNothing();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void failedSaveNamesTheFile();
    void load_data();
    void load();
    void curveTravelsBetweenPages();
    void deleteAsksAboutItsOwnPage();
    void deleteWithoutSelectionDoesNothing();
    void deleteMissingFileOnlyRefreshes();
    void deleteUpperCaseExtension();
    void folderOfAnInstalledProgram();
    void rescanWhenEqPageComesOnTop_data();
    void rescanWhenEqPageComesOnTop();

private:
    /// A window with the 8-zone template, zone 1 in ZQ Mode, listing `m_folder`.
    std::unique_ptr<MainWindow> windowOnFolder();
    // Only builds the name: neither the file nor a folder named in it is created. Valid once
    // init() has made `m_folder`.
    QString path(const QString &name) const { return m_folder->filePath(name); }
    QComboBox *zoneList(MainWindow &window) const
    {
        return window.zoneAudioPage()->quickPresets()->list();
    }
    QComboBox *presetList(MainWindow &window) const
    {
        return window.eqPresetPage()->quickPresets()->list();
    }

    std::unique_ptr<QTemporaryDir> m_folder;
};

// Qt Test runs this before each test function and again before each data row, so no row sees the
// files of another. Assigning the new folder destroys the previous one, which removes it from the
// disk with its contents.
void TestQuickPresets::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// The lists are filled when the folder is set. The tests build on this: a file written before this
// call is listed, while one written after it shows up only if something scans the folder again.
std::unique_ptr<MainWindow> TestQuickPresets::windowOnFolder()
{
    auto window = loadedWindow(kez8With({"[EO1M1]"}));
    window->quickEqFiles()->setFolder(m_folder->path());
    return window;
}

// A portable copy keeps its presets beside the program; an installed one, whose folder the
// user cannot write, in the user's data folder, made by the first save.
void TestQuickPresets::folderOfAnInstalledProgram()
{
    QCOMPARE(QuickEqFiles::defaultFolder(m_folder->path()), m_folder->path());
    const QString userFolder =
        QuickEqFiles::defaultFolder(QStringLiteral("/nonexistent/kez-config/bin"));
    QCOMPARE(userFolder,
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 "/kez-config/eq");
    // An installed program's folder that root can write is still no place for presets.
    QVERIFY(QDir(m_folder->path()).mkpath("bin"));
    QCOMPARE(QuickEqFiles::defaultFolder(m_folder->filePath("bin")), userFolder);
    // Starts without the folder, so that the save below has to make it. A Jazz.eq left by an
    // earlier run would also bring up the overwrite question, for which no answer is prepared.
    QDir(userFolder).removeRecursively();

    auto window = loadedWindow(kez8With({"[EO1M1]"}));
    window->quickEqFiles()->setFolder(userFolder);
    ZoneAudioPage *page = window->zoneAudioPage();
    clickTab(*window, MainWindow::ZoneAudioControls);
    QVERIFY(zoneList(*window)->toolTip().contains(QDir::toNativeSeparators(userFolder)));
    page->bands()->setPositions({-6, 0, 1, 2, 3, 4, 5, 6, 7, 3});
    SaveDialogAnswer seen;
    answerSaveDialog("Jazz", &seen);
    QTest::mouseClick(page->quickPresets()->saveButton(), Qt::LeftButton);
    QCOMPARE(seen.directory, userFolder);
    QCOMPARE(contentsOf(userFolder + "/Jazz.eq"), Jazz);
    QCOMPARE(itemsOf(zoneList(*window)), QStringList{"Jazz"});
    // Reached only when each check above passed, since a failing one returns from the test; the
    // removal before the save covers what such a run leaves behind.
    QDir(userFolder).removeRecursively();
}

void TestQuickPresets::emptyFolderGivesEmptyLists()
{
    auto window = windowOnFolder();
    clickTab(*window, MainWindow::ZoneAudioControls);
    QCOMPARE(zoneList(*window)->count(), 0);
    QCOMPARE(presetList(*window)->count(), 0);
}

// A save on the zone page writes the curve as text and refreshes the lists of both pages.
void TestQuickPresets::saveZoneCurve()
{
    writeFile(path("Blues.eq"), Jazz);
    writeFile(path("rock.eq"), Jazz);
    auto window = windowOnFolder();
    ZoneAudioPage *page = window->zoneAudioPage();
    clickTab(*window, MainWindow::ZoneAudioControls);
    page->bands()->setPositions({-6, 0, 1, 2, 3, 4, 5, 6, 7, 3});

    SaveDialogAnswer seen;
    answerSaveDialog("Jazz", &seen);
    QTest::mouseClick(page->quickPresets()->saveButton(), Qt::LeftButton);

    QCOMPARE(seen.directory, QDir(m_folder->path()).absolutePath());
    QCOMPARE(seen.filters, QStringList{"EQ files (*.eq)"});
    // The name given was "Jazz" without an extension; this suffix is what makes the file Jazz.eq.
    QCOMPARE(seen.suffix, "eq");
    QCOMPARE(contentsOf(path("Jazz.eq")), Jazz);
    // The new entry goes between the two older ones by name, not to the end.
    const QStringList sorted{"Blues", "Jazz", "rock"};
    QCOMPARE(itemsOf(zoneList(*window)), sorted);
    QCOMPARE(itemsOf(presetList(*window)), sorted);
}

void TestQuickPresets::saveCancelledWritesNothing()
{
    auto window = windowOnFolder();
    answerSaveDialog({});
    QTest::mouseClick(window->eqPresetPage()->quickPresets()->saveButton(), Qt::LeftButton);
    QVERIFY(QDir(m_folder->path()).isEmpty());
}

void TestQuickPresets::overwriteQuestion_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("Cancel keeps file and lists") << false;
    QTest::newRow("OK replaces the file") << true;
}

// The save brings up two modal windows in turn, the file dialog and then the question, so both
// answers are prepared before the click.
void TestQuickPresets::overwriteQuestion()
{
    QFETCH(bool, overwrite);
    // Not a curve, so the bytes alone tell whether the file was written again.
    writeFile(path("Jazz.eq"), "old");
    auto window = windowOnFolder();
    writeFile(path("Later.eq"), Jazz); // appears only if the lists are scanned again

    QString question;
    answerSaveDialog("Jazz.eq");
    answerNextQuestion(overwrite ? QMessageBox::Ok : QMessageBox::Cancel, &question);
    QTest::mouseClick(window->eqPresetPage()->quickPresets()->saveButton(), Qt::LeftButton);

    QCOMPARE(question, "File " + QDir::toNativeSeparators(path("Jazz.eq")) + " exists. Overwrite?");
    // The preset page shows preset 1 of the template: a flat curve.
    QCOMPARE(contentsOf(path("Jazz.eq")),
             overwrite ? QByteArray("0\r\n").repeated(BandCount) : QByteArray("old"));
    // Later.eq is the probe: after OK both names are listed, after Cancel the list is still the
    // one from the first scan.
    QCOMPARE(itemsOf(presetList(*window)),
             (overwrite ? QStringList{"Jazz", "Later"} : QStringList{"Jazz"}));
}

// The folder "missing" does not exist, so the file cannot be created. Nor is there a file to
// overwrite, so the one message box to answer is the error.
void TestQuickPresets::failedSaveNamesTheFile()
{
    auto window = windowOnFolder();
    writeFile(path("Later.eq"), Jazz);
    const QString target = path("missing/Jazz.eq");

    QString message;
    answerSaveDialog(target);
    answerNextQuestion(QMessageBox::Ok, &message);
    QTest::mouseClick(window->eqPresetPage()->quickPresets()->saveButton(), Qt::LeftButton);

    QVERIFY2(message.contains(QDir::toNativeSeparators(target)), qPrintable(message));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(presetList(*window)->count(), 0); // no scan after a failed save
}

void TestQuickPresets::load_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QList<int>>("positions");

    // load() puts each band at 5 before it picks the file, so a 5 in an expected curve marks a
    // band the file left alone.
    const QList<int> untouched(BandCount, 5);
    QTest::newRow("whole curve") << "Jazz.eq" << Jazz << QList<int>{-6, 0, 1, 2, 3, 4, 5, 6, 7, 3};
    // A slider goes no lower than position 10, so the 12 in the file ends up as 10.
    QTest::newRow("first line beyond the bottom")
        << "Deep.eq" << QByteArray("12\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n")
        << QList<int>{10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("eight lines") << "Short.eq"
                                 << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n")
                                 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 5, 5};
    QTest::newRow("third line not a number")
        << "Broken.eq" << QByteArray("1\r\n2\r\nx\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n")
        << QList<int>{1, 2, 5, 5, 5, 5, 5, 5, 5, 5};
    QTest::newRow("empty file") << "Empty.eq" << QByteArray() << untouched;
    QTest::newRow("extension in capitals")
        << "My.EQ" << Jazz << QList<int>{-6, 0, 1, 2, 3, 4, 5, 6, 7, 3};
}

void TestQuickPresets::load()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(QList<int>, positions);

    writeFile(path(fileName), contents);
    auto window = windowOnFolder();
    BandSliderBank *bands = window->zoneAudioPage()->bands();
    clickTab(*window, MainWindow::ZoneAudioControls);
    // Set after the tab click and before the pick, so the file is the last thing to change the
    // sliders.
    bands->setPositions(QList<int>(BandCount, 5));

    pickItem(zoneList(*window), 0);
    QCOMPARE(positionsOf(bands), positions);
    // The text has the opposite sign of the position: -6 reads "6", the limited 10 reads "-10".
    QCOMPARE(bands->valueText(1)->text(), QString::number(-positions[0]));
}

// The preset page writes the file and the zone page reads it. Comparing the texts rather than the
// positions checks that the user sees the same curve, sign included.
void TestQuickPresets::curveTravelsBetweenPages()
{
    auto window = windowOnFolder();
    BandSliderBank *presetBands = window->eqPresetPage()->bands();
    clickTab(*window, MainWindow::EqPresets);
    presetBands->setPositions({-6, 0, 1, 2, 3, 4, 5, 6, 7, 3});
    answerSaveDialog("Curve");
    QTest::mouseClick(window->eqPresetPage()->quickPresets()->saveButton(), Qt::LeftButton);

    clickTab(*window, MainWindow::ZoneAudioControls);
    pickItem(zoneList(*window), 0);
    QCOMPARE(valueTextsOf(window->zoneAudioPage()->bands()),
             (QStringList{"6", "0", "-1", "-2", "-3", "-4", "-5", "-6", "-7", "-3"}));
}

// Each page keeps its own selection: A on the zone page, B on the preset page. The question must
// name B, the choice on the page whose button is pressed.
void TestQuickPresets::deleteAsksAboutItsOwnPage()
{
    writeFile(path("A.eq"), Jazz);
    writeFile(path("B.eq"), Jazz);
    auto window = windowOnFolder();
    clickTab(*window, MainWindow::ZoneAudioControls);
    pickItem(zoneList(*window), 0);
    clickTab(*window, MainWindow::EqPresets);
    // Picked after the tab click, because showing an EQ page scans the folder again and clears the
    // selection.
    pickItem(presetList(*window), 1);
    // Written after the last scan, so its name in the lists below shows that the delete button
    // scanned again.
    writeFile(path("C.eq"), Jazz);

    QPushButton *remove = window->eqPresetPage()->quickPresets()->deleteButton();
    QString question;
    answerNextQuestion(QMessageBox::Cancel, &question);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(question, "Delete EQ: B?");
    QVERIFY(QFile::exists(path("B.eq")));
    // Even a cancelled delete refreshes the lists of both pages.
    QCOMPARE(itemsOf(zoneList(*window)), (QStringList{"A", "B", "C"}));
    QCOMPARE(presetList(*window)->currentIndex(), -1);

    // The refresh cleared the selection, so B is picked again; in A, B, C it is still at index 1.
    pickItem(presetList(*window), 1);
    answerNextQuestion(QMessageBox::Ok, &question);
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(!QFile::exists(path("B.eq")));
    QCOMPARE(itemsOf(zoneList(*window)), (QStringList{"A", "C"}));
    QCOMPARE(itemsOf(presetList(*window)), (QStringList{"A", "C"}));
}

// No preset is picked, so the button neither asks nor scans: B.eq, written after the first scan,
// stays out of the list.
void TestQuickPresets::deleteWithoutSelectionDoesNothing()
{
    writeFile(path("A.eq"), Jazz);
    auto window = windowOnFolder();
    writeFile(path("B.eq"), Jazz);
    QTest::mouseClick(window->eqPresetPage()->quickPresets()->deleteButton(), Qt::LeftButton);
    QVERIFY(QFile::exists(path("A.eq")));
    QCOMPARE(itemsOf(presetList(*window)), QStringList{"A"});
}

void TestQuickPresets::deleteMissingFileOnlyRefreshes()
{
    writeFile(path("A.eq"), Jazz);
    writeFile(path("B.eq"), Jazz);
    auto window = windowOnFolder();
    clickTab(*window, MainWindow::EqPresets);
    pickItem(presetList(*window), 0);
    // The file goes behind the window's back, so the list still offers A when the button is
    // pressed.
    QVERIFY(QFile::remove(path("A.eq")));

    // No question can come; one that did would stay unanswered and fail the comparison.
    QTest::mouseClick(window->eqPresetPage()->quickPresets()->deleteButton(), Qt::LeftButton);
    QCOMPARE(itemsOf(presetList(*window)), QStringList{"B"});
}

// The list shows "My" without its extension, so the delete has to find the real file name. On a
// file system that tells capitals apart, "My" with ".eq" added would name no file.
void TestQuickPresets::deleteUpperCaseExtension()
{
    writeFile(path("My.EQ"), Jazz);
    auto window = windowOnFolder();
    clickTab(*window, MainWindow::EqPresets);
    QCOMPARE(itemsOf(presetList(*window)), QStringList{"My"});
    pickItem(presetList(*window), 0);
    answerNextQuestion(QMessageBox::Ok);
    QTest::mouseClick(window->eqPresetPage()->quickPresets()->deleteButton(), Qt::LeftButton);
    QVERIFY(!QFile::exists(path("My.EQ")));
    QCOMPARE(presetList(*window)->count(), 0);
}

// The page is passed as an int and cast back in the test. Only the two pages with a preset list
// scan the folder when they are shown.
void TestQuickPresets::rescanWhenEqPageComesOnTop_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("rescanned");
    QTest::newRow("Zone Audio Controls") << int(MainWindow::ZoneAudioControls) << true;
    QTest::newRow("EQ Presets") << int(MainWindow::EqPresets) << true;
    QTest::newRow("Favorites") << int(MainWindow::Favorites) << false;
    QTest::newRow("Network") << int(MainWindow::Network) << false;
    QTest::newRow("Source / Zone Naming") << int(MainWindow::SourceZoneNaming) << false;
}

void TestQuickPresets::rescanWhenEqPageComesOnTop()
{
    QFETCH(int, page);
    QFETCH(bool, rescanned);
    writeFile(path("A.eq"), Jazz);
    auto window = windowOnFolder();
    // Picked before the tab click, to see whether the click clears the selection.
    pickItem(zoneList(*window), 0);
    writeFile(path("B.eq"), Jazz);

    clickTab(*window, MainWindow::Page(page));
    QCOMPARE(itemsOf(zoneList(*window)), (rescanned ? QStringList{"A", "B"} : QStringList{"A"}));
    // A scan leaves nothing selected (-1); without one, A stays selected at index 0.
    QCOMPARE(zoneList(*window)->currentIndex(), rescanned ? -1 : 0);
}

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included
// below.
QTEST_MAIN(TestQuickPresets)
#include "tst_quickpresets.moc"
