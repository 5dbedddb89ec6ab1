// SPDX-License-Identifier: GPL-3.0-or-later
// A fleet backup: two hundred simulated units, named in an inventory, backed up by kezctl
// into a folder that keeps their history; the first run saves every file, the second
// changes one unit.

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/templates.h"
#include "simulatedunit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Units = 200;

/// Runs kezctl while the simulated units answer on this event loop; its exit code.
int runKezctl(const QStringList &arguments)
{
    // The child process is awaited in an event loop, not with a blocking wait, because the
    // simulated units live in this thread and can answer kezctl only while events are processed.
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(KEZCTL_PATH), arguments);
    loop.exec();
    return process.exitCode();
}

void BM_BackupOf200UnitsWithHistory(benchmark::State &state)
{
    const kez::ConfigModel model =
        kez::readConfiguration(kez::joinKezLines(kez::templateLines(kez::UnitModel::Kez16)));
    std::vector<std::unique_ptr<kez::sim::SimulatedUnit>> units;
    QByteArray inventory;
    for (int i = 1; i <= Units; ++i) {
        units.push_back(std::make_unique<kez::sim::SimulatedUnit>(model));
        QString error;
        // Port 0 lets the system choose a free port for each unit, so the real number is known
        // only after listening and is read back for the inventory line.
        if (!units.back()->listen(0, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        inventory += "unit" + QByteArray::number(i) + " telnet:127.0.0.1:" +
                     QByteArray::number(units.back()->port()) + '\n';
    }
    QTemporaryDir root;
    QFile file(root.filePath(QStringLiteral("units")));
    if (!file.open(QIODevice::WriteOnly) || file.write(inventory) != inventory.size()) {
        state.SkipWithError("cannot write the inventory");
        return;
    }
    // Closing flushes the buffered inventory to disk before kezctl, a separate process, opens it
    // by name.
    file.close();
    double first = 0;
    double second = 0;
    int run = 0;
    for (auto _ : state) {
        // A fresh folder per iteration (backups1, then backups2) keeps the first run free of
        // history from the iteration before.
        const QString dir = root.filePath(QStringLiteral("backups%1").arg(++run));
        const QStringList backup{QStringLiteral("backup"), QStringLiteral("--dir"), dir,
                                 QStringLiteral("--units"), file.fileName()};
        QElapsedTimer clock;
        clock.start();
        if (runKezctl(backup) != 0)
            state.SkipWithError("the first backup failed");
        const double firstRun = clock.nsecsElapsed() / 1e9;
        first += firstRun;
        // One unit changes between the runs: the same port, another configuration.
        kez::ConfigModel changed = model;
        // run is already incremented here, so the volume is -31 in the first iteration and -32 in
        // the second. It therefore also differs from the unit left in place by the previous
        // iteration.
        changed.zone(1).volume = std::int8_t(-30 - run);
        const quint16 port = units.front()->port();
        // The assignment destroys the old unit before the new one listens on the same port, which
        // the inventory still names. The port has to be read before this line.
        units.front() = std::make_unique<kez::sim::SimulatedUnit>(changed);
        QString error;
        if (!units.front()->listen(port, error))
            state.SkipWithError(qPrintable(error));
        // Restarting here keeps the unit's replacement out of the second run's time.
        clock.restart();
        if (runKezctl(backup) != 0)
            state.SkipWithError("the second backup failed");
        second += clock.nsecsElapsed() / 1e9;
        // Only the first run counts as the benchmark's own time; the second shows up only in its
        // counter, as a mean in seconds.
        state.SetIterationTime(firstRun);
    }
    state.counters["first_run_s"] = first / double(state.iterations());
    state.counters["second_run_s"] = second / double(state.iterations());
}
BENCHMARK(BM_BackupOf200UnitsWithHistory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before the benchmarks run, since their event loops,
    // sockets and processes depend on it.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
