// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kezctl {

class CommandParser;

/// Tuning by ear from a phone: reads a unit, goes live on it and serves the remote page
/// until SIGINT or SIGTERM, or until the link is lost.
int serve(CommandParser &command);

} // namespace kezctl
