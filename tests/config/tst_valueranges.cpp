// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/valueranges.h"

#include <QTest>

using namespace kez;

// Checks the messages given for numbers outside their range in a command line. Each row pairs one
// line with the exact list of messages expected, and an empty list means there is nothing to
// report. A single test function compares the two, so a new case needs only a new row.
class TestValueRanges : public QObject
{
    Q_OBJECT

private slots:
    void valuesOutOfRange_data();
    void valuesOutOfRange();
};

void TestValueRanges::valuesOutOfRange_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("problems");

    // The ends belong to the range: -80 passes, while -81 below is reported.
    QTest::newRow("volume at its ends") << QByteArray("[VO1R-80]") << QStringList();
    QTest::newRow("volume above 0") << QByteArray("[VO1R20]")
                                    << QStringList{"Zone 1 volume 20 is outside -80..0"};
    // The zone number has two digits and must be read whole, as 12 and not 1.
    QTest::newRow("volume below -80") << QByteArray("[VO12R-81]")
                                      << QStringList{"Zone 12 volume -81 is outside -80..0"};
    QTest::newRow("zone band") << QByteArray("[EO3B7L11]")
                               << QStringList{"Zone 3 band 7 11 is outside -10..10"};
    // One line can hold two values; each gets its own message, in the order of the line.
    QTest::newRow("bass and treble")
        << QByteArray("[TO2B13T-13]")
        << QStringList{"Zone 2 bass 13 is outside -12..12", "Zone 2 treble -13 is outside -12..12"};
    QTest::newRow("left balance") << QByteArray("[BO1L81]")
                                  << QStringList{"Zone 1 left balance 81 is outside 0..80"};
    // Each side has its own range from 0 to 80, so a negative value is not taken as a shift to the
    // other side.
    QTest::newRow("right balance") << QByteArray("[BO1R-1]")
                                   << QStringList{"Zone 1 right balance -1 is outside 0..80"};
    QTest::newRow("preset band") << QByteArray("[EP10B1L-11]")
                                 << QStringList{"EQ preset 10 band 1 -11 is outside -10..10"};
    QTest::newRow("display level") << QByteArray("[SD5]")
                                   << QStringList{"Display level 5 is outside 0..4"};
    QTest::newRow("lower case") << QByteArray("[vo1r5]")
                                << QStringList{"Zone 1 volume 5 is outside -80..0"};
    // The quoted name looks like the volume command reported above, but it is text and must not be
    // searched for values.
    QTest::newRow("a name is not a number") << QByteArray("[NO1\"VO1R20\"]") << QStringList();
    QTest::newRow("no command") << QByteArray("hello") << QStringList();
}

void TestValueRanges::valuesOutOfRange()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, problems);
    // The namespace is needed: inside this class the plain name finds the test function, which
    // takes no arguments.
    QCOMPARE(kez::valuesOutOfRange(line), problems);
}

QTEST_APPLESS_MAIN(TestValueRanges)
#include "tst_valueranges.moc"
