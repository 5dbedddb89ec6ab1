// The handover report of a KEZ-16 configuration, as HTML and as PDF.

#include "config/commandreader.h"
#include "config/templates.h"
#include "config/configwriter.h"
#include "report/configurationreport.h"
#include "report/reportpdf.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

kez::ConfigurationReport kez16Report()
{
    kez::ConfigModel model =
        kez::readConfiguration(kez::joinKezLines(kez::templateLines(kez::UnitModel::Kez16)));
    return kez::ConfigurationReport(model, {QStringLiteral("site.kez"), QDateTime::currentDateTime(),
                                            QStringLiteral("Harbour Hotel"), {}, {}});
}

void BM_ReportHtmlKez16(benchmark::State &state)
{
    const kez::ConfigurationReport report = kez16Report();
    for (auto _ : state)
        benchmark::DoNotOptimize(report.html().size());
}
BENCHMARK(BM_ReportHtmlKez16)->Unit(benchmark::kMillisecond);

void BM_ReportPdfKez16(benchmark::State &state)
{
    const kez::ConfigurationReport report = kez16Report();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("site.pdf"));
    for (auto _ : state) {
        QString error;
        if (!kez::writeReportPdf(report, path, error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_ReportPdfKez16)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
