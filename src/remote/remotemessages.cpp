// SPDX-License-Identifier: GPL-3.0-or-later
#include "remotemessages.h"

#include "config/configjson.h"
#include "config/eqresponse.h"

#include <QJsonArray>

#include <cmath>

namespace kez {

namespace {

// Builds the JSON objects that phones receive: the state, a band response and an error.
// stateMessage() adds just a type to remoteState(), so a phone that asks over HTTP and one on the
// WebSocket read the same fields.
QString key(const char *text)
{
    return QString::fromLatin1(text);
}

/// Hundredths, as `kezctl response` prints them.
double hundredths(double value)
{
    // Adding 0.0 turns a negative zero into plain zero: -0.004 rounds to -0.0 and would otherwise
    // keep its sign in the JSON.
    return std::round(value * 100.0) / 100.0 + 0.0;
}

} // namespace

QJsonObject remoteState(const ConfigModel &model, const RemoteUnit &unit)
{
    QJsonObject state = configurationJson(model);
    state.insert(key("unit"), unit.unit);
    state.insert(key("live"), unit.live);
    state.insert(key("status"), unit.status);
    return state;
}

QJsonObject stateMessage(const ConfigModel &model, const RemoteUnit &unit)
{
    QJsonObject message = remoteState(model, unit);
    message.insert(key("type"), key("state"));
    return message;
}

QJsonObject responseMessage(const ConfigModel &model, bool ofPreset, int number)
{
    const BandLevels &gains = ofPreset ? model.preset(number).bands : model.zone(number).bands;
    QJsonArray points;
    // The response is computed at the unrounded frequency; both numbers of the pair are rounded
    // just for the message.
    for (const double frequency : responseFrequencies())
        points.append(QJsonArray{hundredths(frequency),
                                 hundredths(nominalResponse(gains, frequency))});
    return {{key("type"), key("response")},
            {ofPreset ? key("preset") : key("zone"), number},
            {key("points"), points}};
}

QJsonObject errorMessage(const QString &message)
{
    return {{key("type"), key("error")}, {key("message"), message}};
}

} // namespace kez
