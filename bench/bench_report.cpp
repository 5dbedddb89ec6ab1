// SPDX-License-Identifier: GPL-3.0-or-later
// The handover report of a KEZ-16 configuration, as HTML and as PDF.

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/dspmode.h"
#include "config/templates.h"
#include "report/configurationreport.h"
#include "report/reportpdf.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

/// The KEZ-16 template, or with every zone in ZQ Mode and every zone's and preset's EQ set:
/// 26 drawings.
kez::ConfigurationReport kez16Report(bool everyEq = false)
{
    // Reads the built-in template back as configuration text, so the model goes through the same
    // reader as a file would.
    kez::ConfigModel model =
        kez::readConfiguration(kez::joinKezLines(kez::templateLines(kez::UnitModel::Kez16)));
    // With everyEq false the condition fails at once, and the template's own settings stay as they
    // were read.
    for (int z = 1; z <= kez::MaxZones && everyEq; ++z) {
        model.zone(z).dspMode = std::int8_t(kez::DspMode::ZqMode);
        // Gives levels from -4 to 4 that shift by one from zone to zone: zone 1, band 0 gets 1 % 9
        // - 4 = -3.
        for (int b = 0; b < kez::BandCount; ++b)
            model.zone(z).bands[size_t(b)] = std::int8_t((z + b) % 9 - 4);
    }
    for (int p = 1; p <= kez::PresetCount && everyEq; ++p) {
        // Levels run from -6 to 6. Band 0 is -6 in each preset, and preset 2, band 7 gets 14 % 13
        // - 6 = -5.
        for (int b = 0; b < kez::BandCount; ++b)
            model.preset(p).bands[size_t(b)] = std::int8_t((p * b) % 13 - 6);
    }
    kez::ReportDetails details;
    details.source = QStringLiteral("site.kez");
    details.made = QDateTime::currentDateTime();
    details.site = QStringLiteral("Harbour Hotel");
    return kez::ConfigurationReport(model, details);
}

void BM_ReportHtmlKez16(benchmark::State &state)
{
    // Built before the timed loop, so reading the template and filling the model stay out of the
    // measurement.
    const kez::ConfigurationReport report = kez16Report(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(report.html().size());
}
BENCHMARK(BM_ReportHtmlKez16)->ArgName("everyEq")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReportPdfKez16(benchmark::State &state)
{
    const kez::ConfigurationReport report = kez16Report(state.range(0) != 0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("site.pdf"));
    // Each pass writes to the same path, in a folder that is removed when the benchmark function
    // returns.
    for (auto _ : state) {
        QString error;
        if (!kez::writeReportPdf(report, path, error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_ReportPdfKez16)
    ->ArgName("everyEq")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication is constructed, which chooses its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
