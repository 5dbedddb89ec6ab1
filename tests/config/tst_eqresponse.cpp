// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/eqresponse.h"

#include <QTest>

using namespace kez;

// Checks the equalizer's calculated curve in dB against values worked out by hand, the frequencies
// it is sampled at, and the note that names a peak. Levels are stored by band number minus one,
// with 0 for a band left alone. The expected figures hang together: what neighbouring bands add at
// a frequency is summed in dB, and the same sums explain the peaks in the notes.
class TestEqResponse : public QObject
{
    Q_OBJECT

private slots:
    void bandsAndTheirSums_data();
    void bandsAndTheirSums();
    void flatIsZeroEverywhere();
    void pointsFrom20HzTo20kHz();
    void headroomAboveWhatABandOffers_data();
    void headroomAboveWhatABandOffers();
};

namespace {

// Bands count from 1, so band 5 goes to index 4; bands not listed stay at 0. Band 0 would wrap to
// a huge index, so it must not be passed.
BandLevels gains(std::initializer_list<std::pair<int, int>> bands)
{
    BandLevels levels{};
    for (const auto &[band, gain] : bands)
        levels[size_t(band - 1)] = std::int8_t(gain);
    return levels;
}

} // namespace

// Values worked out by hand from the filter's magnitude at w = f/f0:
// |H|^2 = ((1-w^2)^2 + (wA/Q)^2) / ((1-w^2)^2 + (w/(AQ))^2).
void TestEqResponse::bandsAndTheirSums_data()
{
    QTest::addColumn<BandLevels>("levels");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("expected");

    QTest::newRow("500 Hz +6 at its centre") << gains({{5, 6}}) << 500.0 << 6.0;
    QTest::newRow("500 Hz +6 an octave above") << gains({{5, 6}}) << 1000.0 << 1.1352;
    QTest::newRow("500 Hz +6 an octave below") << gains({{5, 6}}) << 250.0 << 1.1352;
    // The name is rounded: going down from 500 Hz by octaves gives 250, 125, 62.5 and 31.25 Hz.
    QTest::newRow("32 Hz -12 at its centre") << gains({{1, -12}}) << 31.25 << -12.0;
    QTest::newRow("16 kHz +10 at its centre") << gains({{10, 10}}) << 16000.0 << 10.0;
    QTest::newRow("16 kHz +10 an octave below") << gains({{10, 10}}) << 8000.0 << 2.0165;
    // 353.5534 is the square root of 250 x 500, half an octave from both centres, where each band
    // gives half of the 6 dB.
    QTest::newRow("two neighbours +6, between them") << gains({{4, 6}, {5, 6}}) << 353.5534 << 6.0;
    // The band's own 6 dB plus the 1.1352 dB its neighbour gives an octave away, as in the rows
    // above.
    QTest::newRow("two neighbours +6, at one centre") << gains({{4, 6}, {5, 6}}) << 500.0 << 7.1352;
    QTest::newRow("a cut and a boost, apart") << gains({{3, -6}, {7, 3}}) << 1000.0 << 0.4993;
}

void TestEqResponse::bandsAndTheirSums()
{
    QFETCH(BandLevels, levels);
    QFETCH(double, frequency);
    QFETCH(double, expected);
    QVERIFY2(std::abs(nominalResponse(levels, frequency) - expected) < 0.0005,
             qPrintable(QString::number(nominalResponse(levels, frequency), 'f', 4)));
}

void TestEqResponse::flatIsZeroEverywhere()
{
    // QCOMPARE allows doubles a relative error only, which is nothing at 0.0, so the response must
    // be exactly zero.
    for (const double frequency : responseFrequencies())
        QCOMPARE(nominalResponse(BandLevels{}, frequency), 0.0);
}

void TestEqResponse::pointsFrom20HzTo20kHz()
{
    const QList<double> frequencies = responseFrequencies();
    QCOMPARE(frequencies.size(), 120);
    QCOMPARE(frequencies.front(), 20.0);
    // Twelve points on, the frequency has doubled. With equal steps, the last of the 120 points is
    // 20 x 2^(119/12), about 19330 Hz; one more would be 20480 Hz, past the limit.
    QCOMPARE(frequencies[12], 40.0);
    QVERIFY(frequencies.back() <= 20000.0 && frequencies.back() > 19000.0);
}

void TestEqResponse::headroomAboveWhatABandOffers_data()
{
    QTest::addColumn<QList<int>>("bands"); // at +10 dB
    QTest::addColumn<QString>("note");
    QTest::newRow("flat") << QList<int>{} << "";
    QTest::newRow("one band reaches +10 dB, no more") << QList<int>{5} << "";
    QTest::newRow("two neighbours") << QList<int>{2, 3} << "peak +12.1 dB at 63 Hz";
    // The middle band has its own 10 dB and about 2.02 dB from each neighbour an octave away,
    // 14.03 in all.
    QTest::newRow("three neighbours") << QList<int>{1, 2, 3} << "peak +14.0 dB at 63 Hz";
    QTest::newRow("three at the top") << QList<int>{8, 9, 10} << "peak +14.0 dB at 8.1 kHz";
}

// Neighbouring bands overlap: where the curve rises above the +10 dB one band offers, the
// note says how far and where.
void TestEqResponse::headroomAboveWhatABandOffers()
{
    QFETCH(QList<int>, bands);
    QFETCH(QString, note);
    BandLevels levels{};
    for (int band : bands)
        levels[band - 1] = 10;
    QCOMPARE(headroomNote(levels), note);
}

QTEST_GUILESS_MAIN(TestEqResponse)
#include "tst_eqresponse.moc"
