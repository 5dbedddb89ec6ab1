// SPDX-License-Identifier: GPL-3.0-or-later
// Reader and writer speed. Goals (Release build, medians): the reader handles at least
// 50 MB/s on a 1 MiB text of mixed command lines, and reading plus writing the 16-zone
// template takes under 0.1 ms. A measurement file of 63 MiB is read in memory that grows
// with its points, not its lines (BM_ReadLargeMeasurement).
//
//   cmake --preset release && cmake --build --preset release
//   build/release/bench/bench_config --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true   (one command line)

#include "config/commandreader.h"
#include "config/commandtable.h"
#include "config/configwriter.h"
#include "config/eqfit.h"
#include "config/eqresponse.h"
#include "config/measuredcurve.h"
#include "config/templates.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include <benchmark/benchmark.h>

using namespace kez;

namespace {

/// About `size` bytes of command lines of every kind, with a few lines nothing handles.
QByteArray mixedText(qsizetype size)
{
    QRandomGenerator random(7);
    auto n = [&](int low, int high) { return QByteArray::number(random.bounded(low, high + 1)); };
    QByteArray text;
    while (text.size() < size) {
        QByteArray line;
        switch (random.bounded(16)) {
        case 0:
            line = "[VO" + n(1, 16) + "R" + n(-80, 0) + "]";
            break;
        case 1:
            line = "[EO" + n(1, 16) + "B" + n(1, 10) + "L" + n(-10, 10) + "]";
            break;
        case 2:
            line = "[TO" + n(1, 16) + "B" + n(-12, 12) + "T" + n(-12, 12) + "]";
            break;
        case 3:
            line = "[BO" + n(1, 16) + (random.bounded(2) ? "L" : "R") + n(0, 80) + "]";
            break;
        case 4:
            line = "[EO" + n(1, 16) + "M" + n(0, 3) + "]";
            break;
        case 5:
            line = "[NEP" + n(1, 10) + "\"Preset " + n(1, 999) + "\"]";
            break;
        case 6:
            line = "[EP" + n(1, 10) + "B" + n(1, 10) + "L" + n(-10, 10) + "]";
            break;
        case 7:
            line = "[NO" + n(1, 16) + "\"Zone " + n(1, 99999) + "\"]";
            break;
        case 8:
            line = "[NI" + n(1, 16) + "\"Source " + n(1, 99999) + "\"]";
            break;
        case 9:
            line = "[G" + n(1, 10) + "AO" + n(1, 16) + "]";
            break;
        case 10:
            line = "[F" + n(1, 10) + "AO" + n(1, 16) + "I" + n(1, 16) + "]";
            break;
        case 11:
            line = "[NF" + n(1, 10) + "\"Favorite " + n(1, 99) + "\"]";
            break;
        case 12:
            line = "[IP192.168." + n(0, 255) + "." + n(0, 255) + "]";
            break;
        case 13:
            line = "[CO" + n(1, 16) + "I" + n(1, 16) + "]";
            break;
        case 14:
            line = "[SD" + n(0, 4) + "]";
            break;
        default:
            line = random.bounded(2) ? "[GAR]" : "[RPO" + n(1, 16) + "I" + n(1, 16) + "]";
        }
        text += line + "\r\n";
    }
    return text;
}

const QByteArray &template16Text()
{
    static const QByteArray text = joinKezLines(templateLines(UnitModel::Kez16));
    return text;
}

void readText(benchmark::State &state, const QByteArray &text)
{
    const ConfigModel start = programStartModel();
    for (auto _ : state) {
        ConfigModel model = start;
        QByteArrayList log;
        benchmark::DoNotOptimize(readConfigurationText(model, text, &log));
        benchmark::DoNotOptimize(log);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_ReadTemplate16(benchmark::State &state)
{
    readText(state, template16Text());
}
BENCHMARK(BM_ReadTemplate16);

void BM_WriteTemplate16(benchmark::State &state)
{
    ConfigModel model = readConfiguration(template16Text());
    for (auto _ : state)
        benchmark::DoNotOptimize(writeConfigurationText(model));
}
BENCHMARK(BM_WriteTemplate16);

void BM_ReadWriteTemplate16(benchmark::State &state)
{
    const ConfigModel start = programStartModel();
    for (auto _ : state) {
        ConfigModel model = start;
        QByteArrayList log;
        readConfigurationText(model, template16Text(), &log);
        benchmark::DoNotOptimize(writeConfigurationText(model));
    }
}
BENCHMARK(BM_ReadWriteTemplate16);

void BM_ReadMixed1MiB(benchmark::State &state)
{
    static const QByteArray text = mixedText(1 << 20);
    readText(state, text);
}
BENCHMARK(BM_ReadMixed1MiB)->Unit(benchmark::kMillisecond);

// For comparison: only recognising each line by trying the 25 expressions in order with a
// general engine (PCRE2 with its JIT), without storing or logging anything.
void BM_RecogniseMixed1MiBWithRegularExpressions(benchmark::State &state)
{
    static const QByteArray text = mixedText(1 << 20);
    std::vector<QRegularExpression> table;
    for (const CommandPattern &pattern : commandPatterns())
        table.emplace_back(QString::fromLatin1(pattern.expression),
                           QRegularExpression::CaseInsensitiveOption);
    const QByteArrayList lines = splitTextLines(text);
    for (auto _ : state) {
        int recognised = 0;
        for (const QByteArray &line : lines) {
            const QString latin1 = QString::fromLatin1(line);
            for (const QRegularExpression &expression : table) {
                if (expression.match(latin1).hasMatch()) {
                    ++recognised;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(recognised);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_RecogniseMixed1MiBWithRegularExpressions)->Unit(benchmark::kMillisecond);

/// A room: five broad bumps and dips and a little ripple, as a measurement export of
/// `points` lines from 15 Hz to 22 kHz.
QByteArray roomExport(QRandomGenerator &random, int points)
{
    struct Bump
    {
        double centre, width, height;
    };
    QList<Bump> bumps;
    for (int i = 0; i < 5; ++i)
        bumps.append({20 * std::pow(1000.0, random.generateDouble()), 0.3 + random.generateDouble(),
                      18 * random.generateDouble() - 9});
    QByteArray text = "* Measurement data\r\n* Freq(Hz) SPL(dB) Phase(degrees)\r\n";
    for (int i = 0; i < points; ++i) {
        const double frequency = 15 * std::pow(22000.0 / 15, double(i) / (points - 1));
        double level = 75 + 0.5 * std::sin(i * 0.7);
        for (const Bump &bump : bumps) {
            const double octaves = std::log2(frequency / bump.centre) / bump.width;
            level += bump.height * std::exp(-octaves * octaves);
        }
        text += QByteArray::number(frequency, 'f', 3) + ' ' + QByteArray::number(level, 'f', 3) +
                " 0\r\n";
    }
    return text;
}

/// Reading and fitting a 10,000-point measurement export; goal under 50 ms.
void BM_FitTenThousandPoints(benchmark::State &state)
{
    QRandomGenerator random(3);
    const QByteArray text = roomExport(random, 10000);
    for (auto _ : state) {
        QString error;
        const std::optional<MeasuredCurve> room = readMeasuredCurve(text, error);
        const std::optional<EqFit> fit = fitEq(*room, std::nullopt, error);
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_FitTenThousandPoints)->Unit(benchmark::kMillisecond);

/// Reading three 10,000-point measurements (three seats) and fitting their average with
/// 1/6-octave smoothing and the default dip limit; goal under 50 ms of CPU.
void BM_FitThreeSmoothedMeasurements(benchmark::State &state)
{
    QRandomGenerator random(5);
    QByteArrayList texts;
    for (int seat = 0; seat < 3; ++seat)
        texts << roomExport(random, 10000);
    FitOptions options;
    options.smoothing = 6;
    options.dipLimit = DefaultDipLimit;
    for (auto _ : state) {
        QString error;
        QList<MeasuredCurve> seats;
        for (const QByteArray &text : texts)
            seats.append(*readMeasuredCurve(text, error));
        const std::optional<EqFit> fit = fitEq(seats, std::nullopt, options, error);
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_FitThreeSmoothedMeasurements)->Unit(benchmark::kMillisecond);

/// The errors left on 40 generated rooms: with no EQ, with the bands read by eye at their
/// centres, and with the fit; and how many rooms the by-eye reading makes worse than no EQ.
void BM_FitAgainstTheEye(benchmark::State &state)
{
    double before = 0;
    double eye = 0;
    double fitted = 0;
    int worseByEye = 0;
    constexpr int Rooms = 40;
    for (auto _ : state) {
        QRandomGenerator random(5);
        before = eye = fitted = 0;
        worseByEye = 0;
        for (int room = 0; room < Rooms; ++room) {
            QString error;
            const MeasuredCurve curve = *readMeasuredCurve(roomExport(random, 400), error);
            const EqFit fit = *fitEq(curve, std::nullopt, error);
            const BandLevels byEye = *eqByEye(curve, std::nullopt, error);
            // The by-eye gains' error, by the fit's own measure: fit a room that they cancel.
            MeasuredCurve withEye = curve;
            for (qsizetype i = 0; i < withEye.levels.size(); ++i)
                withEye.levels[i] += nominalResponse(byEye, withEye.frequencies[i]);
            const double eyeError = fitEq(withEye, std::nullopt, error)->rmsBefore;
            before += fit.rmsBefore / Rooms;
            fitted += fit.rmsAfter / Rooms;
            eye += eyeError / Rooms;
            worseByEye += eyeError > fit.rmsBefore;
        }
    }
    state.counters["rms_no_eq"] = before;
    state.counters["rms_by_eye"] = eye;
    state.counters["rms_fit"] = fitted;
    state.counters["rooms_worse_by_eye"] = worseByEye;
}
BENCHMARK(BM_FitAgainstTheEye)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A figure from /proc/self/status ("VmRSS", "VmHWM") in bytes; 0 where there is none.
double statusBytes(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

/// Starts the peak resident memory (VmHWM) afresh from what is resident now.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

/// Reading a measurement file of 63 MiB: 0, blank lines and then a room of 120 points (the
/// file that took 22 s and 1.65 GB when read whole and split); 1, about 4.5 million points.
/// Goals: 0 under 0.2 s, 1 under 3 s; peak_MiB, the most memory the reading took above
/// what was resident before, is about nothing for 0 and stays near the points' own for 1
/// (16 bytes each, up to twice that while a list grows).
void BM_ReadLargeMeasurement(benchmark::State &state)
{
    const bool points = state.range(0) == 1;
    const qint64 size = qint64(63) << 20;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("room.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the measurement file");
            return;
        }
        QByteArray room;
        for (const double frequency : responseFrequencies())
            room += QByteArray::number(frequency, 'f', 4) + " 70\n";
        if (points) {
            QByteArray text;
            for (qint64 i = 0; text.size() < size - 32; ++i)
                text += QByteArray::number(10 + double(i) / 1000, 'f', 3) + ' ' +
                        QByteArray::number(70 + std::sin(double(i) / 5000), 'f', 2) + '\n';
            file.write(text);
        } else {
            file.write(QByteArray(size - room.size(), '\n'));
            file.write(room);
        }
    }
    double peak = 0;
    qsizetype read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        const double before = statusBytes("VmRSS");
        state.ResumeTiming();
        QString error;
        const std::optional<MeasuredCurve> curve = readMeasuredCurveFile(path, error);
        if (!curve) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        read = curve->frequencies.size();
        peak = std::max(peak, statusBytes("VmHWM") - before);
        benchmark::DoNotOptimize(curve);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * size);
    state.counters["points"] = double(read);
    state.counters["peak_MiB"] = peak / (1 << 20);
}
BENCHMARK(BM_ReadLargeMeasurement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
