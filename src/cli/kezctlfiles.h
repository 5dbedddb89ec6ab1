// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kezctl {

class CommandParser;

/// The commands that read a configuration file and print what it holds.
int check(CommandParser &command);
int format(CommandParser &command);
int names(CommandParser &command);
int copyZone(CommandParser &command);
int printTemplate(CommandParser &command);
int report(CommandParser &command);
int response(CommandParser &command);
int fit(CommandParser &command);

} // namespace kezctl
