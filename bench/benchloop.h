// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configurationreader.h"
#include "config/configwriter.h"
#include "config/templates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace kez::bench {

/// The KEZ-16 template, as the benchmarks against the simulated unit use it.
inline ConfigModel kez16()
{
    return readConfiguration(joinKezLines(templateLines(UnitModel::Kez16)));
}

/// Waits on the event loop until `done` holds or `ms` pass.
inline bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

} // namespace kez::bench
