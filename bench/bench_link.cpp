// Transfers of the 16-zone template against the simulated unit: over loopback TCP with an
// instant unit, and over a pseudo-terminal with a unit that paces its answers at 9600 baud.

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/templates.h"
#include "link/linkrules.h"
#include "link/seriallink.h"
#include "link/serialtransfers.h"
#include "link/telnettransfers.h"
#include "simulatedunit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

using namespace kez;

namespace {

constexpr double SerialBytesPerSecond = 9600.0 / 10.0;

ConfigModel kez16()
{
    ConfigModel model = readConfiguration(joinKezLines(templateLines(UnitModel::Kez16)));
    return model;
}

/// Runs a transfer to its end; returns the seconds it took.
double runTransfer(Transfer &transfer)
{
    QEventLoop loop;
    QObject::connect(&transfer, &Transfer::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    transfer.start();
    if (transfer.outcome() == Transfer::Outcome::Running)
        loop.exec();
    return clock.nsecsElapsed() / 1e9;
}

int commandLines(const QByteArrayList &lines)
{
    int count = 0;
    for (const QByteArray &line : lines)
        count += isCommandLine(line) ? 1 : 0;
    return count;
}

/// The bytes an upload puts on the wire: each line with `lineEndBytes`, and its echo
/// with CR LF from the unit.
qint64 uploadWireBytes(const QByteArrayList &lines, int lineEndBytes, bool bothWays = true)
{
    qint64 bytes = 0;
    for (const QByteArray &line : lines) {
        if (isCommandLine(line))
            bytes += (bothWays ? line.size() + lineEndBytes : 0) + (line.size() + 2);
    }
    return bytes;
}

/// A unit that answers at 9600 baud on a pseudo-terminal, and the port opened on it.
struct PacedSerialUnit
{
    static sim::UnitFaults pacedAt9600()
    {
        sim::UnitFaults faults;
        faults.baud = 9600;
        return faults;
    }

    sim::SimulatedUnit unit{kez16(), pacedAt9600()};
    SerialLink link;
    QString error;

    PacedSerialUnit()
    {
        const QString path = unit.openPty(error);
        if (!path.isEmpty())
            link.open(path, error);
    }
};

void BM_TelnetUpload(benchmark::State &state)
{
    sim::SimulatedUnit unit(kez16());
    QString error;
    if (!unit.listen(0, error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const QByteArrayList lines = writeConfiguration(kez16());
    const LinkTimings timings; // the real pauses: 100 ms after connecting and after "[]"
    double beyondPauses = 0;
    for (auto _ : state) {
        TelnetUpload upload({QStringLiteral("127.0.0.1"), unit.port(), {}}, lines, timings);
        const double seconds = runTransfer(upload);
        if (upload.outcome() != Transfer::Outcome::Completed)
            state.SkipWithError("upload did not complete");
        beyondPauses += seconds - 2 * timings.pauseMs / 1000.0;
        state.SetIterationTime(seconds);
    }
    state.counters["ms_per_line_beyond_pauses"] =
        beyondPauses * 1000 / double(state.iterations()) / commandLines(lines);
    state.counters["lines"] = commandLines(lines);
}
BENCHMARK(BM_TelnetUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TelnetDownload(benchmark::State &state)
{
    sim::SimulatedUnit unit(kez16());
    QString error;
    if (!unit.listen(0, error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        TelnetDownload download({QStringLiteral("127.0.0.1"), unit.port(), {}}, LinkTimings());
        state.SetIterationTime(runTransfer(download));
        if (download.outcome() != Transfer::Outcome::Completed)
            state.SkipWithError("download did not complete");
        bytes += download.rawBytes().size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_TelnetDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SerialUploadAt9600(benchmark::State &state)
{
    PacedSerialUnit serial;
    if (!serial.link.isOpen()) {
        state.SkipWithError(qPrintable(serial.error));
        return;
    }
    SerialLink &link = serial.link;
    const QByteArrayList lines = writeConfiguration(kez16());
    const LinkTimings timings;
    double ratio = 0;
    double unitRatio = 0;
    for (auto _ : state) {
        SerialUpload upload(link, lines, timings);
        const double seconds = runTransfer(upload);
        if (upload.outcome() != Transfer::Outcome::Completed)
            state.SkipWithError("upload did not complete");
        state.SetIterationTime(seconds);
        const double beyondPause = seconds - timings.pauseMs / 1000.0;
        ratio += beyondPause / (uploadWireBytes(lines, 0) / SerialBytesPerSecond);
        // A pseudo-terminal carries the program's bytes at once; only the unit's answers
        // are paced, so this is the overhead the program itself adds.
        unitRatio += beyondPause / (uploadWireBytes(lines, 0, false) / SerialBytesPerSecond);
    }
    state.counters["time_over_wire_time"] = ratio / double(state.iterations());
    state.counters["time_over_unit_wire_time"] = unitRatio / double(state.iterations());
    state.counters["wire_seconds"] = uploadWireBytes(lines, 0) / SerialBytesPerSecond;
}
BENCHMARK(BM_SerialUploadAt9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SerialDownloadAt9600(benchmark::State &state)
{
    PacedSerialUnit serial;
    if (!serial.link.isOpen()) {
        state.SkipWithError(qPrintable(serial.error));
        return;
    }
    SerialLink &link = serial.link;
    qint64 received = 0;
    QObject::connect(&link, &SerialLink::bytesArrived, &link,
                     [&received](qint64 count) { received += count; });
    double ratio = 0;
    for (auto _ : state) {
        received = 0;
        SerialDownload download(link, LinkTimings());
        const double seconds = runTransfer(download);
        if (download.outcome() != Transfer::Outcome::Completed)
            state.SkipWithError("download did not complete");
        state.SetIterationTime(seconds);
        ratio += seconds / ((received + 6) / SerialBytesPerSecond);
    }
    state.counters["time_over_wire_time"] = ratio / double(state.iterations());
}
BENCHMARK(BM_SerialDownloadAt9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
