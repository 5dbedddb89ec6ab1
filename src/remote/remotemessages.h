// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"

#include <QJsonObject>
#include <QString>

namespace kez {

/// What the phones are told of the unit beside the configuration.
struct RemoteUnit
{
    QString unit;   ///< what the configuration is for or came from, as the owner names it
    bool live = false; ///< whether a unit follows the configuration now
    QString status; ///< the live status line, "Live: 10.0.0.5, up to date"
};

/// The state a phone shows: configurationJson(model) with "unit", "live" and "status".
QJsonObject remoteState(const ConfigModel &model, const RemoteUnit &unit);
/// The state as a WebSocket message: {"type":"state", ...remoteState}.
QJsonObject stateMessage(const ConfigModel &model, const RemoteUnit &unit);
/// {"type":"response","zone":N,"points":[[f,dB],...]} (or "preset"): the nominal response
/// of the zone's or preset's bands at responseFrequencies(), as `kezctl response` gives it.
QJsonObject responseMessage(const ConfigModel &model, bool ofPreset, int number);
/// {"type":"error","message":...}
QJsonObject errorMessage(const QString &message);

} // namespace kez
