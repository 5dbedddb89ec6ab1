// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's first paint beside a bare Qt window's, on the offscreen platform: from
// construction to the first picture of the whole window; and a redraw of the EQ response.

#include "ui/mainwindow.h"
#include "ui/responseview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <benchmark/benchmark.h>

namespace {

template <typename Window>
void firstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Window window;
        window.show();
        const QPixmap picture = window.grab();
        benchmark::DoNotOptimize(picture.cacheKey());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void BM_FirstPaintBareWindow(benchmark::State &state)
{
    firstPaint<QMainWindow>(state);
}
BENCHMARK(BM_FirstPaintBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstPaintMainWindow(benchmark::State &state)
{
    firstPaint<kez::MainWindow>(state);
}
BENCHMARK(BM_FirstPaintMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// One redraw of the response panel as a band slider moves: it must fit in a frame (16 ms).
void BM_ResponseRedraw(benchmark::State &state)
{
    kez::ResponseView view;
    view.resize(713, 170);
    kez::BandLevels gains{};
    int step = 0;
    for (auto _ : state) {
        gains[4] = std::int8_t(step++ % 21 - 10);
        view.showResponse(QStringLiteral("zone 1: Kitchen"), gains, true);
        const QPixmap picture = view.grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
}
BENCHMARK(BM_ResponseRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
