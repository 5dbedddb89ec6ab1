// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/eqpresetfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kez;

// Checks how equalizer slider positions are read from text, written back, and how a folder of such
// files is listed. Single lines go through parseEqLine, whole texts through readEqPositions, and
// the text from eqFileText must come back as the same values. Each function ending in _data fills
// a table, and Qt Test runs the function of the same name without that ending once per row. The
// tests share no state; those that need a folder make a temporary one.
class TestEqPresetFile : public QObject
{
    Q_OBJECT

private slots:
    void parseLine_data();
    void parseLine();
    void readPositions_data();
    void readPositions();
    void fileTextReadsBack();
    void listing();
    void missingFolderListsNothing();
};

void TestEqPresetFile::parseLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("positive") << QByteArray("6") << true << 6;
    QTest::newRow("negative") << QByteArray("-6") << true << -6;
    QTest::newRow("plus sign") << QByteArray("+3") << true << 3;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("blanks before") << QByteArray("  \t-4") << true << -4;
    QTest::newRow("beyond the slider") << QByteArray("12") << true << 12;
    QTest::newRow("largest int") << QByteArray("2147483647") << true << 2147483647;
    // The minus is applied to the literal 2147483648, which does not fit an int, so the value is
    // formed as a long long and then cast.
    QTest::newRow("smallest int") << QByteArray("-2147483648") << true << int(-2147483648LL);
    // One more than the largest int accepted above: overflow must be refused, not wrapped round.
    QTest::newRow("too large") << QByteArray("2147483648") << false << 0;
    // 400 digits overflow a 64-bit sum as well, so adding up in a wider type and checking only at
    // the end would not be enough.
    QTest::newRow("far too large") << QByteArray(400, '9') << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("blank") << QByteArray("  ") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    // Blanks are accepted before the number but not after it or after its sign.
    QTest::newRow("blank after") << QByteArray("3 ") << false << 0;
    QTest::newRow("blank after sign") << QByteArray("- 3") << false << 0;
    QTest::newRow("letters") << QByteArray("1a") << false << 0;
    QTest::newRow("hexadecimal") << QByteArray("0x1") << false << 0;
    QTest::newRow("two signs") << QByteArray("--1") << false << 0;
}

void TestEqPresetFile::parseLine()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, valid);
    QFETCH(int, value);
    // No row expects 12345, so a parse that reports success without storing a value fails. For
    // refused lines the stored value is not checked.
    int parsed = 12345;
    QCOMPARE(parseEqLine(line, parsed), valid);
    if (valid)
        QCOMPARE(parsed, value);
}

void TestEqPresetFile::readPositions_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("positions");

    const QList<int> ten{-6, 0, 1, 2, 3, 4, 5, 6, 7, 3};
    // CR LF must count as one line end. Taken as two, it would put an empty line after -6, and
    // reading would stop there with one value.
    QTest::newRow("CR LF") << QByteArray("-6\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n3\r\n")
                           << ten;
    QTest::newRow("LF, no final end") << QByteArray("-6\n0\n1\n2\n3\n4\n5\n6\n7\n3") << ten;
    QTest::newRow("CR") << QByteArray("-6\r0\r1\r2\r3\r4\r5\r6\r7\r3\r") << ten;
    QTest::newRow("lines after the tenth ignored")
        << QByteArray("-6\n0\n1\n2\n3\n4\n5\n6\n7\n3\n9\nrubbish\n") << ten;
    // Too few lines are not an error: the list is simply shorter, so its size tells how many
    // positions were read.
    QTest::newRow("eight lines") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n")
                                 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    // Reading ends at the first bad line and keeps what came before. Skipping the line instead
    // would move 4 into the third place.
    QTest::newRow("third line not a number")
        << QByteArray("1\r\n2\r\nthree\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n")
        << QList<int>{1, 2};
    QTest::newRow("empty line stops") << QByteArray("1\r\n\r\n3\r\n") << QList<int>{1};
    QTest::newRow("empty file") << QByteArray() << QList<int>{};
    // The length is given because the first byte is NUL; taken as a C string, the text would be
    // empty and repeat the row above.
    QTest::newRow("binary") << QByteArray("\x00\xff\x80", 3) << QList<int>{};
}

void TestEqPresetFile::readPositions()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, positions);
    QCOMPARE(readEqPositions(text), positions);
}

void TestEqPresetFile::fileTextReadsBack()
{
    const EqCurve curve{-6, 0, 10, -10, 3, 0, 0, 0, 1, 3};
    const QByteArray text = eqFileText(curve);
    QCOMPARE(text, QByteArray("-6\r\n0\r\n10\r\n-10\r\n3\r\n0\r\n0\r\n0\r\n1\r\n3\r\n"));
    const QList<int> read = readEqPositions(text);
    QCOMPARE(read, QList<int>(curve.begin(), curve.end()));
}

void TestEqPresetFile::listing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name :
         {"Jazz.eq", "rock.EQ", "a.eq.eq", "My.Eq", "bass.eq", "Bass.eq", "notes.txt", "eq",
          "jazz.eqs", ".hidden.eq", "Zed.eq", "\xc3\x89lan.eq"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        // Opening for writing creates the file, and it stays empty, so the listing has to go by
        // names, not contents.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder whose name ends like a preset file must not be listed.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.eq")));

    // Sorted as people read, whatever the case and accents: "Élan" before "Jazz".
    const QString elan = QString::fromUtf8("\xc3\x89lan");
    // Eight of the twelve files are listed: the ending matches in either case, and notes.txt, eq,
    // jazz.eqs and the hidden file drop out. Only the last ending is cut, so a.eq.eq is shown as
    // a.eq. Names that differ only in case still need a fixed order, "Bass" before "bass".
    const QList<EqFileEntry> expected{
        {"a.eq", "a.eq.eq"}, {"Bass", "Bass.eq"}, {"bass", "bass.eq"}, {elan, elan + ".eq"},
        {"Jazz", "Jazz.eq"}, {"My", "My.Eq"},     {"rock", "rock.EQ"}, {"Zed", "Zed.eq"}};
    QCOMPARE(listEqFiles(dir.path()), expected);
}

void TestEqPresetFile::missingFolderListsNothing()
{
    QTemporaryDir dir;
    QVERIFY(listEqFiles(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

QTEST_GUILESS_MAIN(TestEqPresetFile)
#include "tst_eqpresetfile.moc"
