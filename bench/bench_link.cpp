// SPDX-License-Identifier: GPL-3.0-or-later
// Transfers of the 16-zone template against the simulated unit: over loopback TCP with an
// instant unit, and over a pseudo-terminal with a unit that paces its answers at 9600 baud.

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/dspmode.h"
#include "config/templates.h"
#include "document/configdocument.h"
#include "document/livesession.h"
#include "link/linkendpoint.h"
#include "link/linkrules.h"
#include "link/receivefilter.h"
#include "link/seriallink.h"
#include "link/serialtransfers.h"
#include "link/telnettransfers.h"
#include "simulatedunit.h"

#include "benchloop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>

using namespace kez;
using namespace kez::bench;

namespace {

constexpr double SerialBytesPerSecond = 9600.0 / 10.0;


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

// The character rule and the dump's end over a KEZ-16 dump, every line judged by the
// reader: it must keep far ahead of a link (960 bytes a second at 9600 baud).
void BM_ReceiveFilter(benchmark::State &state)
{
    const QByteArray dump = writeConfigurationText(kez16()) + "[QXSB]\r\n";
    for (auto _ : state) {
        ReceiveFilter filter;
        const ReceivedText text = filter.take(dump, true);
        if (!text.endMarker)
            state.SkipWithError("the dump did not end");
        benchmark::DoNotOptimize(text.shown.data());
    }
    state.SetBytesProcessed(state.iterations() * dump.size());
}
BENCHMARK(BM_ReceiveFilter)->Unit(benchmark::kMicrosecond);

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


/// A document live on a unit, as the window holds it while live tuning.
struct LiveDocument
{
    ConfigDocument document;
    std::unique_ptr<LiveSession> session;
    QString status;

    LiveDocument(const LinkEndpoint &unit, SerialLink &serial)
    {
        document.loadText(writeConfigurationText(kez16()));
        session = std::make_unique<LiveSession>(document, unit.makeUpload(serial, {}, LinkTimings()),
                                                kez16(), QStringLiteral("unit"));
        QObject::connect(session.get(), &LiveSession::statusChanged, session.get(),
                         [this](const QString &text) { status = text; });
        session->start();
    }
    bool upToDate() const { return status.endsWith(QLatin1String("up to date")); }
};

/// A simulated KEZ-16 on a loopback port, with a document live on it over telnet.
struct LiveOnTelnet
{
    sim::SimulatedUnit unit{kez16()};
    SerialLink unused;
    std::optional<LiveDocument> live;

    /// False, with the benchmark skipped, when the unit cannot listen or live tuning does
    /// not get up to date.
    bool start(benchmark::State &state)
    {
        QString error;
        if (!unit.listen(0, error)) {
            state.SkipWithError(qPrintable(error));
            return false;
        }
        live.emplace(LinkEndpoint::telnet({QStringLiteral("127.0.0.1"), unit.port(), {}}),
                     unused);
        if (!waitFor([&] { return live->upToDate(); })) {
            state.SkipWithError("did not go live");
            return false;
        }
        return true;
    }
};

/// From an edit to the unit's acknowledgement of its line, while live.
void liveLatency(benchmark::State &state, const LinkEndpoint &unit, SerialLink &serial)
{
    LiveDocument live(unit, serial);
    if (!waitFor([&] { return live.upToDate(); })) {
        state.SkipWithError("did not go live");
        return;
    }
    int volume = -20;
    for (auto _ : state) {
        waitFor([] { return false; }, LiveSession::ThrottleMs + 10); // an installer's pause
        volume = volume == -20 ? -21 : -20;
        QElapsedTimer clock;
        clock.start();
        live.document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, volume});
        if (!waitFor([&] { return live.upToDate(); }))
            state.SkipWithError("the edit was not acknowledged");
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

void BM_LiveEditTelnet(benchmark::State &state)
{
    sim::SimulatedUnit unit(kez16());
    QString error;
    if (!unit.listen(0, error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    SerialLink unused;
    liveLatency(state, LinkEndpoint::telnet({QStringLiteral("127.0.0.1"), unit.port(), {}}),
                unused);
}
BENCHMARK(BM_LiveEditTelnet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LiveEditSerialAt9600(benchmark::State &state)
{
    PacedSerialUnit serial;
    if (!serial.link.isOpen()) {
        state.SkipWithError(qPrintable(serial.error));
        return;
    }
    liveLatency(state, LinkEndpoint::serial(serial.link.device()), serial.link);
    // The unit's answer "(VO1R-20)" with CR LF, at 9600 baud.
    state.counters["answer_wire_ms"] = 11 / SerialBytesPerSecond * 1000;
}
BENCHMARK(BM_LiveEditSerialAt9600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

/// A band slider dragged across 20 steps in 2 seconds, then let go: how many lines reach
/// the unit, and whether the last is the final value.
void BM_LiveDragLines(benchmark::State &state)
{
    LiveOnTelnet bench;
    if (!bench.start(state))
        return;
    sim::SimulatedUnit &unit = bench.unit;
    LiveDocument &live = *bench.live;
    qsizetype lines = 0;
    bool lastIsFinal = true;
    for (auto _ : state) {
        const qsizetype before = unit.commandsReceived().size();
        BandLevels bands{};
        for (int step = 1; step <= 20; ++step) {
            bands[4] = qint8(step - 10);
            live.document.edit(
                {SettingEdit::Setting::ZoneBands, 1, 0, bands, SettingEdit::Hold::Held});
            waitFor([] { return false; }, 100);
        }
        live.document.edit({SettingEdit::Setting::ZoneBands, 1, 0, bands}); // let go
        waitFor([&] { return live.upToDate(); });
        const QByteArrayList sent = unit.commandsReceived().mid(before);
        lines += sent.size();
        lastIsFinal = lastIsFinal && !sent.isEmpty() && sent.last() == "[EO1B5L10]";
        live.document.edit({SettingEdit::Setting::ZoneBands, 1, 0, BandLevels{}}); // back
        waitFor([&] { return live.upToDate(); });
        waitFor([] { return false; }, 150);
    }
    state.counters["lines_per_drag"] = double(lines) / double(state.iterations());
    state.counters["last_is_final"] = lastIsFinal ? 1 : 0;
}
BENCHMARK(BM_LiveDragLines)->Unit(benchmark::kMillisecond)->Iterations(3);

/// A zone's volume raised from -80 dB to 0 dB while live: how long the ramp takes to reach
/// the unit, and in how many lines.
void BM_LiveRampVolume(benchmark::State &state)
{
    LiveOnTelnet bench;
    if (!bench.start(state))
        return;
    sim::SimulatedUnit &unit = bench.unit;
    LiveDocument &live = *bench.live;
    qsizetype lines = 0;
    for (auto _ : state) {
        live.document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, -80});
        waitFor([&] { return live.upToDate(); });
        const qsizetype before = unit.commandsReceived().size();
        QElapsedTimer clock;
        clock.start();
        live.document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, 0});
        if (!waitFor([&] { return live.upToDate(); }, 10000))
            state.SkipWithError("the ramp did not end");
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        lines += unit.commandsReceived().size() - before;
    }
    state.counters["lines_per_ramp"] = double(lines) / double(state.iterations());
}
BENCHMARK(BM_LiveRampVolume)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

/// A zone's DSP mode switched while live into EQ that sounds far louder: the volume is cut
/// by the rise, the mode switched, and the volume brought back in steps. How long until the
/// unit holds the switch at the zone's volume, in how many lines, and how deep the cut went.
/// Argument 10: from "EQ/Tone Disabled" into ZQ Mode with band 1 at +10 dB. Argument 31:
/// from ZQ Mode with every band at -10 dB into Preset Mode on a preset with every band at
/// +10 dB, 30.2 dB louder at 500 Hz and 1 kHz, the most a switch can add.
void BM_LiveGuardedModeSwitch(benchmark::State &state)
{
    LiveOnTelnet bench;
    if (!bench.start(state))
        return;
    sim::SimulatedUnit &unit = bench.unit;
    LiveDocument &live = *bench.live;
    using Setting = SettingEdit::Setting;
    const bool widest = state.range(0) > 10;
    BandLevels zoneBands{};
    BandLevels presetBands{};
    if (widest) {
        zoneBands.fill(-10);
        presetBands.fill(10);
    } else {
        zoneBands[0] = 10;
    }
    const int quietMode = int(widest ? DspMode::ZqMode : DspMode::EqToneDisabled);
    const int loudMode = int(widest ? DspMode::PresetMode : DspMode::ZqMode);
    live.document.edit({Setting::ZoneDspMode, 1, 0, quietMode});
    live.document.edit({Setting::ZoneBands, 1, 0, zoneBands});
    live.document.edit({Setting::PresetBands, 1, 0, presetBands});
    live.document.edit({Setting::ZoneSystemEq, 1, 0, 1});
    live.document.edit({Setting::ZoneVolume, 1, 0, 0});
    if (!waitFor([&] { return live.upToDate(); })) {
        state.SkipWithError("the set-up did not reach the unit");
        return;
    }
    qsizetype lines = 0;
    int cutDb = 0;
    for (auto _ : state) {
        live.document.edit({Setting::ZoneDspMode, 1, 0, quietMode}); // a cut, sent at once
        waitFor([&] { return live.upToDate(); });
        waitFor([] { return false; }, LiveSession::ThrottleMs + 10);
        const qsizetype before = unit.commandsReceived().size();
        QElapsedTimer clock;
        clock.start();
        live.document.edit({Setting::ZoneDspMode, 1, 0, loudMode});
        if (!waitFor([&] { return live.upToDate(); }, 10000))
            state.SkipWithError("the switch did not end");
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        const QByteArrayList sent = unit.commandsReceived().mid(before);
        lines += sent.size();
        if (!sent.isEmpty() && sent.front().startsWith("[VO1R")) // "[VO1R-10]"
            cutDb = -sent.front().mid(5).chopped(1).toInt();
    }
    state.counters["lines_per_switch"] = double(lines) / double(state.iterations());
    state.counters["cut_db"] = cutDb;
}
BENCHMARK(BM_LiveGuardedModeSwitch)
    ->Arg(10)
    ->Arg(31)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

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
