// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/filecontents.h"
#include "config/wholefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kez;
using namespace kez::test;

namespace {

// Checks that a file is replaced as a whole or left as it was, and that pipes and devices are
// written to rather than replaced. Lines go through writeKezFile, raw bytes through
// writeWholeFile, and results are read back with readWholeFile or contentsOf. Tests that compare a
// folder's contents, mount a file system or make special files use a temporary folder of their
// own; the rest share one. The disk test skips itself where it cannot mount.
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

class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void writesBytesWithCrLf();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void readFailures_data();
    void readFailures();
    void fullDiskKeepsTheOldFile();
    void specialFilesAreWrittenInPlace();
    void emptyNameIsRefused();

private:
    QTemporaryDir m_dir;
};

void TestWholeFile::writesBytesWithCrLf()
{
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("unit.kez"));
    const QByteArrayList lines{"[SD0]", "", "[NI1\"" + everyByteExceptLineEnds() + "\"]"};
    QString error;

    QVERIFY2(writeKezFile(path, lines, error), qPrintable(error));
    QCOMPARE(contentsOf(path), lines[0] + "\r\n\r\n" + lines[2] + "\r\n");

    // Writing again replaces the whole file, shorter or not.
    QVERIFY2(writeKezFile(path, {"[SD1]"}, error), qPrintable(error));
    QByteArray readBack;
    QVERIFY2(readWholeFile(path, readBack, error), qPrintable(error));
    QCOMPARE(readBack, QByteArray("[SD1]\r\n"));
}

void TestWholeFile::failedWriteLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("relativePath");

    // Two ways to fail: here the parent folder is absent, in the next row a folder already has the
    // target's name.
    QTest::newRow("folder that does not exist") << QStringLiteral("missing/unit.kez");
    QTest::newRow("path is a folder") << QStringLiteral("folder.kez");
}

void TestWholeFile::failedWriteLeavesTheOldFile()
{
    QFETCH(QString, relativePath);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.kez")));
    const QString path = dir.filePath(relativePath);
    QString error;
    QVERIFY(!writeKezFile(path, {"[SD0]"}, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.kez"))).isDir());
    // Also shows that no temporary or partial file is left beside the folder after the failure.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("folder.kez")});
}

void TestWholeFile::readFailures_data()
{
    QTest::addColumn<QString>("relativePath");

    QTest::newRow("missing") << QStringLiteral("nothing-here.kez");
    QTest::newRow("folder") << QStringLiteral(".");
}

void TestWholeFile::readFailures()
{
    QFETCH(QString, relativePath);

    // Text put in beforehand shows whether a failed read touches the caller's bytes.
    QByteArray contents("unchanged");
    QString error;
    QVERIFY(!readWholeFile(m_dir.filePath(relativePath), contents, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(contents, QByteArray("unchanged"));
}

// A full disk refuses small outputs only when they are flushed; the old file must survive.
void TestWholeFile::fullDiskKeepsTheOldFile()
{
    if (geteuid() != 0)
        QSKIP("needs root to mount a tiny tmpfs as a full disk");
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath(QStringLiteral("tiny"));
    QVERIFY(QDir().mkdir(mountPoint));
    // A nonzero result means that mount failed or could not be started, so the test is skipped,
    // not failed.
    if (QProcess::execute(QStringLiteral("mount"),
                          {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint}) != 0)
        QSKIP("cannot mount a tmpfs here");
    // Runs on every way out, also when a QVERIFY returns early. It is declared after the temporary
    // folder and so is destroyed first: the file system is unmounted before the folder is removed.
    const auto unmount = qScopeGuard(
        [&] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); });

    const QString path = mountPoint + QStringLiteral("/site.kez");
    QString error;
    // The old file has to be written while there is still room.
    QVERIFY2(writeKezFile(path, {"[SD0]"}, error), qPrintable(error));
    QFile filler(mountPoint + QStringLiteral("/filler"));
    // Unbuffered, so each write reaches the file system and its result tells when the space is
    // gone; a buffer would accept the bytes first.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Ends at the first write that is short or fails. With 64k in all, that takes at most 64
    // rounds of 1024 bytes.
    while (filler.write(QByteArray(1024, 'x')) == 1024) {
    }
    filler.close();

    QVERIFY(!writeWholeFile(path, QByteArray(3000, 'y'), error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(contentsOf(path), QByteArray("[SD0]\r\n"));
}

void TestWholeFile::specialFilesAreWrittenInPlace()
{
    QTemporaryDir dir;
    QString error;
    // A FIFO with a reader waiting stays a FIFO and passes the bytes on.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reader must be open before the write, since opening a FIFO for writing normally waits
    // for one. O_NONBLOCK keeps this open from waiting for a writer, which would hang the test, as
    // both ends are in one thread.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QVERIFY2(writeWholeFile(fifo, "[SD0]\r\n", error), qPrintable(error));
    char buffer[16] = {};
    // Five characters and CR LF make 7 bytes. The pipe holds them after the writer has closed its
    // end, until they are read here.
    QCOMPARE(::read(reader, buffer, sizeof buffer), 7);
    ::close(reader);
    // A regular file put in the pipe's place would make this true.
    QVERIFY(!QFileInfo(fifo).isFile());

    // The null device, named or through a symlink, is not replaced by a regular file.
    const QString link = dir.filePath(QStringLiteral("null.kez"));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), link));
    for (const QString &path : {QStringLiteral("/dev/null"), link}) {
        QVERIFY2(writeWholeFile(path, "[SD0]\r\n", error), qPrintable(error));
        // Looks at the device itself on both rounds, since a write through the link could replace
        // the link's target.
        QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());
    }
    // The link must survive too: replacing it with a regular file would leave the device intact
    // and pass the check above.
    QVERIFY(QFileInfo(link).isSymLink());
}

void TestWholeFile::emptyNameIsRefused()
{
    QString error;
    QVERIFY(!writeWholeFile(QString(), "[SD0]\r\n", error));
    QVERIFY(!error.isEmpty());
}

QTEST_APPLESS_MAIN(TestWholeFile)

#include "tst_wholefile.moc"
