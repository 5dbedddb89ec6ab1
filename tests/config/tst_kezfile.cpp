/*
 * Checks that writeKezFile puts lines into a file byte for byte, that a second write replaces the
 * first, and that failed writes and reads leave things as they were. Both calls return whether
 * they succeeded and explain a failure in the error string. The failed-write test makes its own
 * folder because it compares the folder's whole contents; the other tests share one.
 */
#include "common/filecontents.h"
#include "config/kezfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kez;
using namespace kez::test;

namespace {

// Gives 254 bytes, NUL and those above 127 included, so text conversion or stopping at a NUL would
// show. CR and LF are left out because they would end the line inside the name.
QByteArray everyByteExceptLineEnds()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes += char(b);
    }
    return bytes;
}

} // namespace

class TestKezFile : public QObject
{
    Q_OBJECT

private slots:
    void writesBytesWithCrLf();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void readFailures_data();
    void readFailures();

private:
    QTemporaryDir m_dir;
};

void TestKezFile::writesBytesWithCrLf()
{
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("unit.kez"));
    const QByteArrayList lines{"[SD0]", "", "[NI1\"" + everyByteExceptLineEnds() + "\"]"};
    QString error;

    QVERIFY2(writeKezFile(path, lines, error), qPrintable(error));
    // The empty second line must still get its own CR LF, hence two in a row after the first line.
    QCOMPARE(contentsOf(path), lines[0] + "\r\n\r\n" + lines[2] + "\r\n");

    // Writing again replaces the whole file, shorter or not.
    QVERIFY2(writeKezFile(path, {"[SD1]"}, error), qPrintable(error));
    QByteArray readBack;
    QVERIFY2(readWholeFile(path, readBack, error), qPrintable(error));
    QCOMPARE(readBack, QByteArray("[SD1]\r\n"));
}

void TestKezFile::failedWriteLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("relativePath");

    QTest::newRow("folder that does not exist") << QStringLiteral("missing/unit.kez");
    QTest::newRow("path is a folder") << QStringLiteral("folder.kez");
}

void TestKezFile::failedWriteLeavesTheOldFile()
{
    QFETCH(QString, relativePath);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.kez")));
    const QString path = dir.filePath(relativePath);
    QString error;
    QVERIFY(!writeKezFile(path, {"[SD0]"}, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.kez"))).isDir());
    // The folder made above is still the only entry: the write neither created the missing folder
    // nor left a partial file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("folder.kez")});
}

void TestKezFile::readFailures_data()
{
    QTest::addColumn<QString>("relativePath");

    QTest::newRow("missing") << QStringLiteral("nothing-here.kez");
    // The dot leads to the temporary folder itself, which exists but cannot be read as a file.
    QTest::newRow("folder") << QStringLiteral(".");
}

void TestKezFile::readFailures()
{
    QFETCH(QString, relativePath);

    // Starts with text so that a failed read which clears or overwrites the caller's bytes is
    // noticed.
    QByteArray contents("unchanged");
    QString error;
    QVERIFY(!readWholeFile(m_dir.filePath(relativePath), contents, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(contents, QByteArray("unchanged"));
}

QTEST_APPLESS_MAIN(TestKezFile)

#include "tst_kezfile.moc"
