// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/linkendpoint.h"
#include "link/seriallink.h"
#include "link/transfer.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace kezctl {

class CommandParser;

/// The commands that read units or send to them.
int download(CommandParser &command);
int upload(CommandParser &command);
int apply(CommandParser &command);
int send(CommandParser &command);
int diff(CommandParser &command);
int show(CommandParser &command);

/// Downloads one unit's configuration text, on `openPort` when given (a serial port, open
/// already); on failure says why and returns the exit status.
int fetchUnit(const kez::LinkEndpoint &unit, const kez::LinkTimings &timings, QByteArray &text,
              kez::SerialLink *openPort = nullptr);

/// How long a command waits for a unit, as its --timeout and --deadline say.
kez::LinkTimings linkTimings(const CommandParser &command);

/// The download of one unit, on its own link.
struct UnitDownload
{
    kez::SerialLink serial;
    std::unique_ptr<kez::Transfer> transfer;
    QByteArray text;
    QString error; ///< why the link could not be opened

    /// Makes the download; a serial port is opened (or `openPort` is used, already open).
    UnitDownload(const kez::LinkEndpoint &unit, const kez::LinkTimings &timings,
                 kez::SerialLink *openPort = nullptr);
};

} // namespace kezctl
