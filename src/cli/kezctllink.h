// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kezctl {

class CommandParser;

/// The commands that read units or send to them.
int download(CommandParser &command);
int upload(CommandParser &command);
int apply(CommandParser &command);
int send(CommandParser &command);
int diff(CommandParser &command);
int show(CommandParser &command);
int backup(CommandParser &command);
int history(CommandParser &command);

} // namespace kezctl
