// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/commandreader.h"
#include "config/configurationreader.h"
#include "config/configwriter.h"
#include "config/templates.h"

#include <QTest>

using namespace kez;

/// A text read in pieces gives what it gives read whole, wherever the pieces break.
class TestConfigurationReader : public QObject
{
    Q_OBJECT

private slots:
    void piecesReadAsTheWhole_data();
    void piecesReadAsTheWhole();
};

void TestConfigurationReader::piecesReadAsTheWhole_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("CR LF") << QByteArray("[VO1R-12]\r\n[NO2\"a\"]\r\n[SD3]");
    QTest::newRow("CR") << QByteArray("[VO1R-12]\r[NO2\"a\"]\r");
    QTest::newRow("LF") << QByteArray("[VO1R-12]\n\n[NO2\"a\"]\n[SD3]\n");
    QTest::newRow("LF CR") << QByteArray("[VO1R-12]\n\r[NO2\"a\"]\n\r");
    // Holds a number too large for 32 bits, empty lines between mixed line ends, and a last line
    // with neither a bracket nor a line end to close it.
    QTest::newRow("mixed, failed lines") << QByteArray("[VO1R9999999999]\r\n\r[GAR]\n\r\n[x");
    QTest::newRow("template") << joinKezLines(templateLines(UnitModel::Kez16));
}

void TestConfigurationReader::piecesReadAsTheWhole()
{
    QFETCH(QByteArray, text);
    ConfigModel whole = programStartModel();
    QByteArrayList wholeLog;
    const ReadSummary wholeSummary = readConfigurationText(whole, text, &wholeLog);

    // Pieces of 1 part every CR from its LF; the larger sizes let breaks fall at varying places
    // within lines.
    for (qsizetype pieceSize : {1, 2, 3, 7}) {
        ConfigModel pieces = programStartModel();
        QByteArrayList log;
        // The reader writes into this model and this log as it goes, so both are declared before
        // it and outlive it.
        ConfigurationReader reader(pieces, [&log](const QByteArray &line) { log << line; });
        // The last piece may be shorter, since sliced() must stay within the text.
        for (qsizetype at = 0; at < text.size(); at += pieceSize)
            reader.feed(QByteArrayView(text).sliced(at, std::min(pieceSize, text.size() - at)));
        // Needed for a last line without a line end, such as "[SD3]" in the first row: no further
        // piece comes to close it.
        reader.finish();
        QCOMPARE(log, wholeLog);
        QCOMPARE(writeConfigurationText(pieces), writeConfigurationText(whole));
        QCOMPARE(reader.summary().commandLines, wholeSummary.commandLines);
        QCOMPARE(reader.summary().failed, wholeSummary.failed);
    }
}

QTEST_GUILESS_MAIN(TestConfigurationReader)
#include "tst_configurationreader.moc"
