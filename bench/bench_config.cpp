// Reader and writer speed. Goals (Release build, medians): the reader handles at least
// 50 MB/s on a 1 MiB text of mixed command lines, and reading plus writing the 16-zone
// template takes under 0.1 ms.
//
//   cmake --preset release && cmake --build --preset release
//   build/release/bench/bench_config --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true   (one command line)

#include "config/commandreader.h"
#include "config/commandtable.h"
#include "config/configwriter.h"
#include "config/templates.h"

#include <QRandomGenerator>
#include <QRegularExpression>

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

} // namespace

BENCHMARK_MAIN();
