// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "uitesthelpers.h"

#include "common/quicktimings.h"
#include "document/linkcontroller.h"
#include "simulatedunit.h"
#include "ui/inputquerydialog.h"

#include <memory>

namespace kez::test {

/// A shown, active window in Telnet Mode on the simulated unit, its links timed for tests.
inline std::unique_ptr<MainWindow> telnetWindow(const sim::SimulatedUnit &unit)
{
    auto window = std::make_unique<MainWindow>();
    window->linkController()->setTimings(quickTimings());
    window->show();
    whenModalShows<InputQueryDialog>([&unit](InputQueryDialog *prompt) {
        prompt->field()->setText(QStringLiteral("127.0.0.1:%1").arg(unit.port()));
        prompt->accept();
    });
    window->action("Telnet Mode")->trigger();
    reactivate(window.get());
    window->pages()->setFocus();
    return window;
}

/// Waits until live tuning says the unit holds every change.
inline bool upToDate(MainWindow &window)
{
    return QTest::qWaitFor([&] { return window.statusText().endsWith("up to date"); }, 10000);
}

} // namespace kez::test
