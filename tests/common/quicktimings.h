// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/transfer.h"

namespace kez::test {

/// Short waits, so that silence is found out quickly.
inline LinkTimings quickTimings()
{
    LinkTimings timings;
    timings.responseMs = 1000;
    timings.handshakeMs = 1000;
    timings.serialQuietMs = 1000;
    timings.pauseMs = 10;
    timings.connectMs = 5000;
    return timings;
}

} // namespace kez::test
