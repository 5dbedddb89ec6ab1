// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/eqfit.h"
#include "config/eqresponse.h"
#include "config/measuredcurve.h"

#include <QIODevice>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace kez;

namespace {

/// A room: a few broad bumps and dips, as rooms have, at every grid frequency.
MeasuredCurve generatedRoom(QRandomGenerator &random)
{
    struct Bump
    {
        double centre, width, height;
    };
    QList<Bump> bumps;
    for (int i = 0; i < 5; ++i)
        bumps.append({20 * std::pow(1000.0, random.generateDouble()), 0.3 + random.generateDouble(),
                      18 * random.generateDouble() - 9});
    MeasuredCurve room;
    for (const double frequency : responseFrequencies()) {
        double level = 75;
        for (const Bump &bump : bumps) {
            const double octaves = std::log2(frequency / bump.centre) / bump.width;
            level += bump.height * std::exp(-octaves * octaves);
        }
        room.frequencies << frequency;
        room.levels << level;
    }
    return room;
}

/// The error of `gains` on a flat target, worked out here from its definition: the room
/// about its mean, no point counted lower than `dipLimit` dB below, plus the response.
double errorOf(const MeasuredCurve &room, const BandLevels &gains,
               std::optional<double> dipLimit = std::nullopt)
{
    QList<double> residual;
    double measuredMean = 0;
    for (const double level : room.levels)
        measuredMean += level / double(room.levels.size());
    for (qsizetype i = 0; i < room.frequencies.size(); ++i) {
        double deviation = room.levels[i] - measuredMean;
        if (dipLimit)
            deviation = std::max(deviation, -*dipLimit);
        residual << deviation + nominalResponse(gains, room.frequencies[i]);
    }
    double mean = 0;
    for (const double r : residual)
        mean += r / double(residual.size());
    double squares = 0;
    for (const double r : residual)
        squares += (r - mean) * (r - mean);
    return std::sqrt(squares / double(residual.size()));
}

/// Whether no single band set to another value and no two bands each moved by 1 dB give a
/// lower `error` than `gains` do; the bands in `flat` (1 to 10), which stay at 0 dB, are
/// not moved.
template<typename Error>
bool noMoveDoesBetter(const BandLevels &gains, const Error &error, const QList<int> &flat = {})
{
    const double found = error(gains);
    for (int band = 0; band < BandCount; ++band) {
        if (flat.contains(band + 1))
            continue;
        for (int gain = -10; gain <= 10; ++gain) {
            BandLevels moved = gains;
            moved[band] = std::int8_t(gain);
            if (error(moved) < found - 1e-9)
                return false;
        }
        for (int other = band + 1; other < BandCount; ++other) {
            if (flat.contains(other + 1))
                continue;
            for (const int a : {-1, 1}) {
                for (const int b : {-1, 1}) {
                    BandLevels moved = gains;
                    moved[band] = std::int8_t(moved[band] + a);
                    moved[other] = std::int8_t(moved[other] + b);
                    if (std::abs(moved[band]) <= 10 && std::abs(moved[other]) <= 10 &&
                        error(moved) < found - 1e-9)
                        return false;
                }
            }
        }
    }
    return true;
}

/// A flat room with a null `depth` dB deep and about a sixth of an octave wide at 125 Hz,
/// at every grid frequency.
MeasuredCurve roomWithNull(double depth)
{
    MeasuredCurve room;
    for (const double frequency : responseFrequencies()) {
        const double octaves = std::log2(frequency / 125) * 12;
        room.frequencies << frequency;
        room.levels << 75 - depth * std::exp(-octaves * octaves);
    }
    return room;
}

/// A device that hands out its bytes a few at a time, as a pipe may: random pieces of 1
/// to `largest` bytes.
class TricklingDevice : public QIODevice
{
public:
    TricklingDevice(QByteArray bytes, quint32 seed, int largest)
        : m_bytes(std::move(bytes)), m_random(seed), m_largest(largest)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 size = std::min(
            {maxSize, qint64(m_bytes.size() - m_at), qint64(m_random.bounded(1, m_largest + 1))});
        std::memcpy(data, m_bytes.constData() + m_at, size_t(size));
        m_at += size;
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
    QRandomGenerator m_random;
    int m_largest;
};

} // namespace

class TestEqFit : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void refusals_data();
    void refusals();
    void linesAcrossPieces();
    void exactRoomFitsBack();
    void noSingleOrPairMoveDoesBetter();
    void bandsOutsideTheMeasurementStayFlat_data();
    void bandsOutsideTheMeasurementStayFlat();
    void needsTwoOctaves();
    void dipLimit_data();
    void dipLimit();
    void smoothing_data();
    void smoothing();
    void severalPositions_data();
    void severalPositions();
};

void TestEqFit::formats_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("levelAt100");

    QTest::newRow("measurement export, spaces, CR LF")
        << QByteArray("* Measurement data\r\n* Freq(Hz) SPL(dB) Phase(degrees)\r\n"
                      "50 70.5 12\r\n100 72.0 -3\r\n1000 68.0 0\r\n")
        << 3 << 72.0;
    QTest::newRow("measurement export, tabs, no phase")
        << QByteArray("* comment\n50\t70.5\n100\t72\n1000\t68\n") << 3 << 72.0;
    QTest::newRow("semicolons and decimals")
        << QByteArray("50;70.5;0\n100;71.25;0\n200;69;0\n") << 3 << 71.25;
    QTest::newRow("CSV naming its columns")
        << QByteArray("Phase,Frequency,SPL\n0,50,70\n0,100,73.5\n0,400,60\n") << 3 << 73.5;
    QTest::newRow("CSV with an unnamed level: the second column")
        << QByteArray("hz,reading\n50,70\n100,66\n400,60\n") << 3 << 66.0;
    QTest::newRow("CSV after a UTF-8 byte-order mark")
        << QByteArray("\xEF\xBB\xBF"
                      "Frequency,SPL\r\n50,70\r\n100,73.5\r\n400,60\r\n")
        << 3 << 73.5;
    QTest::newRow("levels of 300 dB either way")
        << QByteArray("50 -300\n100 300\n400 0\n") << 3 << 300.0;
    QTest::newRow("GraphicEQ line")
        << QByteArray("GraphicEQ: 20 -1.5; 100 2.5; 1000 0; 20000 -3\n") << 4 << 2.5;
}

// Each form a measurement arrives in gives the same points.
void TestEqFit::formats()
{
    QFETCH(QByteArray, text);
    QFETCH(int, points);
    QFETCH(double, levelAt100);
    QString error;
    const std::optional<MeasuredCurve> curve = readMeasuredCurve(text, error);
    QVERIFY2(curve, qPrintable(error));
    QCOMPARE(curve->frequencies.size(), points);
    QCOMPARE(curve->levelAt(100), levelAt100);
}

void TestEqFit::refusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("nothing usable") << QByteArray("* only a comment\n")
                                    << "no curve: fewer than two points of frequency and level";
    QTest::newRow("unsorted") << QByteArray("* x\n100 1\n50 2\n")
                              << "line 3: the frequency 50 is not above 100";
    QTest::newRow("a frequency twice")
        << QByteArray("100 1\n100 2\n") << "line 2: the frequency 100 is not above 100";
    QTest::newRow("a frequency not positive")
        << QByteArray("0 1\n100 2\n") << "line 1: the frequency 0 is not positive";
    QTest::newRow("a level that is not a number")
        << QByteArray("50 1\n100 loud\n") << "line 2: the level \"loud\" is not a number";
    QTest::newRow("a level of 1e308")
        << QByteArray("50 1\n100 1e308\n") << "line 2: the level \"1e308\" is outside -300..300 dB";
    QTest::newRow("a level of -300.5 dB") << QByteArray("50 1\n100 -300.5\n")
                                          << "line 2: the level \"-300.5\" is outside -300..300 dB";
    QTest::newRow("a long level, cut in the message")
        << "50 1\n100 " + QByteArray(5000, 'x') + "\n"
        << "line 2: the level \"" + QString(80, u'x') + "...\" is not a number";
    QTest::newRow("a first line whose frequency is not a number")
        << QByteArray("abc 70\n100 71\n") << "line 1: the frequency \"abc\" is not a number";
    QTest::newRow("a header without a frequency")
        << QByteArray("spl,phase\n70,0\n") << "line 1: the header names no frequency column";
}

// A file no curve can be read from is refused with the line that shows why.
void TestEqFit::refusals()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QString said;
    QVERIFY(!readMeasuredCurve(text, said));
    QCOMPARE(said, error);
}

// A measurement is read line by line in pieces: however its bytes arrive, and wherever a
// line, a CR LF or the byte-order mark is cut, the same points are read, and a level no
// room has is refused with its own line's number.
void TestEqFit::linesAcrossPieces()
{
    QRandomGenerator random(17);
    for (int round = 0; round < 40; ++round) {
        QByteArray text = round % 2 ? "\xEF\xBB\xBF" : "";
        text += round % 3 ? "* Measurement\r\nFrequency;SPL\r\n" : "hz,db\n";
        QList<double> frequencies;
        QList<double> levels;
        qsizetype line = 1 + (round % 3 ? 1 : 0);
        for (int point = 0; point < 3000; ++point) {
            for (int blank = random.bounded(3); blank > 0; --blank, ++line)
                text += random.bounded(2) ? "\r\n" : " \t\n";
            frequencies << 10 + point * 0.5;
            levels << double(random.bounded(-3000, 3001)) / 10;
            text += QByteArray::number(frequencies.back(), 'f', 1) + (round % 3 ? ';' : ',') +
                    QByteArray::number(levels.back(), 'f', 1) + "\r\n";
            ++line;
        }
        const int largest = round < 20 ? 8 : 70000;
        QString error;
        TricklingDevice pieces(text, quint32(round), largest);
        const std::optional<MeasuredCurve> curve = readMeasuredCurve(pieces, error);
        QVERIFY2(curve, qPrintable(error));
        QCOMPARE(curve->frequencies, frequencies);
        QCOMPARE(curve->levels, levels);

        const QByteArray bad = "999999 1e300\n";
        TricklingDevice refused(text + bad, quint32(round), largest);
        QVERIFY(!readMeasuredCurve(refused, error));
        QCOMPARE(
            error,
            QStringLiteral("line %1: the level \"1e300\" is outside -300..300 dB").arg(line + 1));
    }
}

// A room that is exactly minus the response of some gains fits back to those gains.
void TestEqFit::exactRoomFitsBack()
{
    QRandomGenerator random(7);
    for (int room = 0; room < 20; ++room) {
        BandLevels gains{};
        for (std::int8_t &gain : gains)
            gain = std::int8_t(random.bounded(-10, 11));
        MeasuredCurve measured;
        for (const double frequency : responseFrequencies()) {
            measured.frequencies << frequency;
            measured.levels << 80 - nominalResponse(gains, frequency);
        }
        QString error;
        const std::optional<EqFit> fit = fitEq(measured, std::nullopt, error);
        QVERIFY2(fit, qPrintable(error));
        QCOMPARE(fit->gains, gains);
        QVERIFY(fit->rmsAfter < 1e-6);
    }
}

// On generated rooms the fit is at least a local optimum: the test tries every single-band
// value and every pair of 1 dB moves itself, with its own reckoning of the error; the fit's
// reported error is the error of the gains it gives.
void TestEqFit::noSingleOrPairMoveDoesBetter()
{
    QRandomGenerator random(11);
    for (int room = 0; room < 6; ++room) {
        const MeasuredCurve measured = generatedRoom(random);
        QString error;
        const std::optional<EqFit> fit = fitEq(measured, std::nullopt, error);
        QVERIFY2(fit, qPrintable(error));
        const double found = errorOf(measured, fit->gains);
        QVERIFY(std::abs(found - fit->rmsAfter) < 1e-9);
        QVERIFY(fit->rmsAfter <= fit->rmsBefore);
        for (int band = 0; band < BandCount; ++band) {
            for (int gain = -10; gain <= 10; ++gain) {
                BandLevels moved = fit->gains;
                moved[band] = std::int8_t(gain);
                QVERIFY(errorOf(measured, moved) >= found - 1e-9);
            }
            for (int other = band + 1; other < BandCount; ++other) {
                for (const int a : {-1, 1}) {
                    for (const int b : {-1, 1}) {
                        BandLevels moved = fit->gains;
                        moved[band] = std::int8_t(moved[band] + a);
                        moved[other] = std::int8_t(moved[other] + b);
                        if (std::abs(moved[band]) > 10 || std::abs(moved[other]) > 10)
                            continue;
                        QVERIFY(errorOf(measured, moved) >= found - 1e-9);
                    }
                }
            }
        }
    }
}

void TestEqFit::bandsOutsideTheMeasurementStayFlat_data()
{
    QTest::addColumn<double>("from"); // Hz, the measurement's range or the range asked for
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("asked");         // the whole room measured and the range asked for
    QTest::addColumn<QList<int>>("outside"); // the bands whose centre it does not reach

    for (const bool asked : {false, true}) {
        const char *how = asked ? "asked" : "measured";
        QTest::addRow("100 Hz to 10 kHz %s", how)
            << 100.0 << 10000.0 << asked << QList<int>{1, 2, 10};
        QTest::addRow("200 Hz to 5 kHz %s", how)
            << 200.0 << 5000.0 << asked << QList<int>{1, 2, 3, 9, 10};
        QTest::addRow("the whole range %s", how) << 20.0 << 20000.0 << asked << QList<int>{};
    }
    QTest::newRow("40 Hz to 160 Hz asked")
        << 40.0 << 160.0 << true << QList<int>{1, 4, 5, 6, 7, 8, 9, 10};
}

// A band whose centre no measured point reaches, or which lies outside the range asked for,
// stays at 0 dB; the bands inside are still a local optimum, by the test's own reckoning of
// the error on the points inside.
void TestEqFit::bandsOutsideTheMeasurementStayFlat()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, asked);
    QFETCH(QList<int>, outside);

    QRandomGenerator random(23);
    for (int room = 0; room < 6; ++room) {
        const MeasuredCurve whole = generatedRoom(random);
        MeasuredCurve measured;
        for (qsizetype i = 0; i < whole.frequencies.size(); ++i) {
            if (whole.frequencies[i] >= from && whole.frequencies[i] <= to) {
                measured.frequencies << whole.frequencies[i];
                measured.levels << whole.levels[i];
            }
        }
        FitOptions options;
        if (asked) {
            options.from = from;
            options.to = to;
        }
        QString error;
        const std::optional<EqFit> fit =
            fitEq({asked ? whole : measured}, std::nullopt, options, error);
        QVERIFY2(fit, qPrintable(error));
        QCOMPARE(fit->points, measured.frequencies.size());
        const std::optional<BandLevels> byEye =
            eqByEye({asked ? whole : measured}, std::nullopt, options, error);
        QVERIFY(byEye);
        for (const int band : outside) {
            QCOMPARE(fit->gains[band - 1], 0);
            QCOMPARE((*byEye)[band - 1], 0);
        }
        const double found = errorOf(measured, fit->gains);
        QVERIFY(std::abs(found - fit->rmsAfter) < 1e-9);
        for (int band = 1; band <= BandCount; ++band) {
            if (outside.contains(band))
                continue;
            for (int gain = -10; gain <= 10; ++gain) {
                BandLevels moved = fit->gains;
                moved[band - 1] = std::int8_t(gain);
                QVERIFY(errorOf(measured, moved) >= found - 1e-9);
            }
        }
    }
}

void TestEqFit::needsTwoOctaves()
{
    MeasuredCurve narrow;
    narrow.frequencies = {100, 390};
    narrow.levels = {0, 1};
    QString error;
    QVERIFY(!fitEq(narrow, std::nullopt, error));
    QCOMPARE(error, "the measurement and the target share less than two octaves of 20 Hz to "
                    "20 kHz");

    // Two positions that each span two octaves but share less.
    MeasuredCurve low;
    low.frequencies = {20, 200};
    low.levels = {0, 1};
    MeasuredCurve high;
    high.frequencies = {100, 20000};
    high.levels = {0, 1};
    QVERIFY(!fitEq({low, high}, std::nullopt, FitOptions{}, error));
    QCOMPARE(error, "the measurements and the target share less than two octaves of 20 Hz to "
                    "20 kHz");
}

void TestEqFit::dipLimit_data()
{
    QTest::addColumn<double>("limit");  // dB
    QTest::addColumn<int>("band3Most"); // the most band 3 (125 Hz) may be raised

    QTest::newRow("6 dB, kezctl's default") << 6.0 << 6;
    QTest::newRow("3 dB") << 3.0 << 3;
    QTest::newRow("0: dips left alone") << 0.0 << 0;
    QTest::newRow("100 dB: as with no limit") << 100.0 << 10;
}

// A null 30 dB deep at 125 Hz: with a dip limit it counts as no deeper than the limit, so
// band 3 is raised no further than the limit reaches; with a limit deeper than the null
// the fit is the one without a limit. The errors reported are those of the limited curve,
// by the test's own reckoning, and no single or pair move does better on it.
void TestEqFit::dipLimit()
{
    QFETCH(double, limit);
    QFETCH(int, band3Most);

    const MeasuredCurve room = roomWithNull(30);
    FitOptions options;
    options.dipLimit = limit;
    QString error;
    const std::optional<EqFit> fit = fitEq({room}, std::nullopt, options, error);
    QVERIFY2(fit, qPrintable(error));
    QVERIFY2(fit->gains[2] <= band3Most, qPrintable(QString::number(fit->gains[2])));
    QVERIFY(std::abs(fit->rmsBefore - errorOf(room, BandLevels{}, limit)) < 1e-9);
    QVERIFY(std::abs(fit->rmsAfter - errorOf(room, fit->gains, limit)) < 1e-9);
    QVERIFY(noMoveDoesBetter(fit->gains,
                             [&](const BandLevels &gains) { return errorOf(room, gains, limit); }));

    const std::optional<EqFit> unlimited = fitEq(room, std::nullopt, error);
    QVERIFY(unlimited);
    QVERIFY(unlimited->gains[2] > 6); // the null is deep enough to matter
    if (limit >= 30) {
        QCOMPARE(fit->gains, unlimited->gains);
        QCOMPARE(fit->rmsAfter, unlimited->rmsAfter);
    } else {
        QVERIFY(fit->gains != unlimited->gains);
    }
}

void TestEqFit::smoothing_data()
{
    QTest::addColumn<int>("fraction");  // 1/N octave, 0 for none
    QTest::addColumn<double>("period"); // of the ripple, in 1/48 octave

    QTest::newRow("none") << 0 << 16.0;
    QTest::newRow("1/3 octave, ripple of 1/3 octave") << 3 << 16.0;
    QTest::newRow("1/6 octave, ripple of 1/3 octave") << 6 << 16.0;
    QTest::newRow("1/6 octave, ripple of 1/6 octave") << 6 << 8.0;
    QTest::newRow("1/12 octave, ripple of 1/3 octave") << 12 << 16.0;
    QTest::newRow("1/3 octave, ripple of 1/10 octave") << 3 << 4.8;
}

// A room with a cosine ripple of 3 dB, measured every 1/48 octave from 20 Hz, smoothed: the
// mean of cos(a + k x b) over k = m..n is cos(a + (m + n) x b / 2) x sin((n - m + 1) x b /
// 2) / ((n - m + 1) x sin(b / 2)), with the window cut at the measurement's ends. The fit
// works on that curve: its errors are those of the smoothed room, and no single or pair
// move does better on it.
void TestEqFit::smoothing()
{
    QFETCH(int, fraction);
    QFETCH(double, period);

    constexpr int Last = 478; // 20 x 2^(478/48) Hz, just below 20 kHz
    const double step = 2 * M_PI / period;
    MeasuredCurve room;
    for (int j = 0; j <= Last; ++j) {
        room.frequencies << 20 * std::exp2(j / 48.0);
        room.levels << 75 + 3 * std::cos(j * step);
    }
    MeasuredCurve smoothed; // on the grid, reckoned
    const int reach = fraction ? 24 / fraction : 0;
    for (const double frequency : responseFrequencies()) {
        const int j = int(std::lround(48 * std::log2(frequency / 20)));
        if (j > Last)
            break;
        const int m = std::max(-reach, -j);
        const int n = std::min(reach, Last - j);
        const int count = n - m + 1;
        const double mean = count == 1
                                ? std::cos(j * step)
                                : std::cos(j * step + (m + n) * step / 2) *
                                      std::sin(count * step / 2) / (count * std::sin(step / 2));
        smoothed.frequencies << frequency;
        smoothed.levels << 75 + 3 * mean;
    }

    FitOptions options;
    options.smoothing = fraction;
    QString error;
    const std::optional<EqFit> fit = fitEq({room}, std::nullopt, options, error);
    QVERIFY2(fit, qPrintable(error));
    QCOMPARE(fit->points, smoothed.frequencies.size());
    double mean = 0;
    for (const double level : smoothed.levels)
        mean += level / double(smoothed.levels.size());
    for (qsizetype i = 0; i < smoothed.levels.size(); ++i)
        QVERIFY2(std::abs(fit->measured[i] - (smoothed.levels[i] - mean)) < 1e-9,
                 qPrintable(QStringLiteral("%1 Hz: %2, reckoned %3")
                                .arg(smoothed.frequencies[i])
                                .arg(fit->measured[i])
                                .arg(smoothed.levels[i] - mean)));
    QVERIFY(std::abs(fit->rmsBefore - errorOf(smoothed, BandLevels{})) < 1e-9);
    QVERIFY(std::abs(fit->rmsAfter - errorOf(smoothed, fit->gains)) < 1e-9);
    QVERIFY(noMoveDoesBetter(fit->gains,
                             [&](const BandLevels &gains) { return errorOf(smoothed, gains); }));

    options.smoothing = 5;
    QVERIFY(!fitEq({room}, std::nullopt, options, error));
    QCOMPARE(error, "no smoothing by 1/5 octave: N is 3, 6 or 12");
}

void TestEqFit::severalPositions_data()
{
    // Each position's measured range and level; the rooms themselves are generated.
    QTest::addColumn<QList<double>>("from"); // Hz
    QTest::addColumn<QList<double>>("to");
    QTest::addColumn<QList<double>>("offset"); // dB
    QTest::addColumn<int>("points");           // the grid points all of them cover

    QTest::newRow("three positions, the whole range")
        << QList<double>{20, 20, 20} << QList<double>{20000, 20000, 20000} << QList<double>{0, 0, 0}
        << 120;
    QTest::newRow("three positions, levels 12 dB apart")
        << QList<double>{20, 20, 20} << QList<double>{20000, 20000, 20000}
        << QList<double>{0, 12, -6} << 120;
    QTest::newRow("three positions, ranges overlapping from 40 Hz to 10 kHz")
        << QList<double>{40, 20, 30} << QList<double>{20000, 10000, 15000}
        << QList<double>{3, 0, -2} << 96;
}

// The room is the average, in dB, of each position taken about its own mean, on the grid
// points all of them cover: the fit's measured curve and errors are those of the average
// the test works out, and no single or pair move does better on it.
void TestEqFit::severalPositions()
{
    QFETCH(QList<double>, from);
    QFETCH(QList<double>, to);
    QFETCH(QList<double>, offset);
    QFETCH(int, points);

    QRandomGenerator random(31);
    for (int round = 0; round < 3; ++round) {
        QList<MeasuredCurve> positions;
        for (qsizetype p = 0; p < from.size(); ++p) {
            const MeasuredCurve whole = generatedRoom(random);
            MeasuredCurve position;
            for (qsizetype i = 0; i < whole.frequencies.size(); ++i) {
                if (whole.frequencies[i] >= from[p] * 0.999 && whole.frequencies[i] <= to[p]) {
                    position.frequencies << whole.frequencies[i];
                    position.levels << whole.levels[i] + offset[p];
                }
            }
            positions << position;
        }
        const double low = *std::max_element(from.begin(), from.end()) * 0.999;
        const double high = *std::min_element(to.begin(), to.end());
        MeasuredCurve average; // reckoned
        for (const double frequency : responseFrequencies()) {
            if (frequency >= low && frequency <= high) {
                average.frequencies << frequency;
                average.levels << 0.0;
            }
        }
        QCOMPARE(average.frequencies.size(), points);
        QList<QList<double>> aboutTheirMeans; // each position as the average takes it
        for (const MeasuredCurve &position : positions) {
            QList<double> levels;
            double mean = 0;
            for (const double frequency : average.frequencies) {
                const qsizetype i = position.frequencies.indexOf(frequency);
                QVERIFY(i >= 0);
                levels << position.levels[i];
                mean += position.levels[i] / double(points);
            }
            for (double &level : levels)
                level -= mean;
            for (qsizetype i = 0; i < levels.size(); ++i)
                average.levels[i] += levels[i] / double(positions.size());
            aboutTheirMeans << levels;
        }

        QString error;
        const std::optional<EqFit> fit = fitEq(positions, std::nullopt, FitOptions{}, error);
        QVERIFY2(fit, qPrintable(error));
        QCOMPARE(fit->points, points);
        for (qsizetype i = 0; i < average.levels.size(); ++i)
            QVERIFY(std::abs(fit->measured[i] - average.levels[i]) < 1e-9);
        QCOMPARE(fit->positions.size(), positions.size()); // as the dialog draws them
        for (qsizetype p = 0; p < positions.size(); ++p) {
            for (qsizetype i = 0; i < average.levels.size(); ++i)
                QVERIFY(std::abs(fit->positions[p][i] - aboutTheirMeans[p][i]) < 1e-9);
        }
        QVERIFY(std::abs(fit->rmsBefore - errorOf(average, BandLevels{})) < 1e-9);
        QVERIFY(std::abs(fit->rmsAfter - errorOf(average, fit->gains)) < 1e-9);
        QList<int> flat; // the bands whose centre lies outside the points all cover
        for (int band = 1; band <= BandCount; ++band) {
            if (bandCentre(band) < average.frequencies.front() ||
                bandCentre(band) > average.frequencies.back()) {
                flat << band;
                QCOMPARE(fit->gains[band - 1], 0);
            }
        }
        QVERIFY(noMoveDoesBetter(
            fit->gains, [&](const BandLevels &gains) { return errorOf(average, gains); }, flat));
    }
}

QTEST_GUILESS_MAIN(TestEqFit)
#include "tst_eqfit.moc"
