// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kezctl {

class CommandParser;

/// The commands that keep backups of units and read their history.
int backup(CommandParser &command);
int history(CommandParser &command);

} // namespace kezctl
