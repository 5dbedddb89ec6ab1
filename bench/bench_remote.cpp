// SPDX-License-Identifier: GPL-3.0-or-later
// The phone remote against a simulated KEZ-16 on loopback TCP, live: how long a phone's
// edit takes to be acknowledged by the unit beside the same edit made in the window, and
// how long a change takes to reach ten connected phones.
#include "config/configurationreader.h"
#include "config/configwriter.h"
#include "config/templates.h"
#include "document/configdocument.h"
#include "document/livesession.h"
#include "link/linkendpoint.h"
#include "link/seriallink.h"
#include "remote/remoteserver.h"
#include "simulatedunit.h"

#include "benchloop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace kez;
using namespace kez::bench;

namespace {



/// A phone connected to the remote, keeping zone 1's volume as its last state showed it.
struct Phone
{
    QWebSocket socket;
    int shownVolume = 1; // none shown yet: volumes are 0 or below

    Phone(quint16 port, const QByteArray &token)
    {
        socket.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) {
                             const QJsonObject message =
                                 QJsonDocument::fromJson(text.toUtf8()).object();
                             if (message.value("type") == QLatin1String("state"))
                                 shownVolume = message.value("zones")
                                                   .toArray()
                                                   .at(0)
                                                   .toObject()
                                                   .value("volume")
                                                   .toInt();
                         });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/live?token=%2")
                             .arg(port)
                             .arg(QString::fromLatin1(token))));
    }
    void setVolume(int volume)
    {
        const QJsonObject message{{"type", "set"}, {"zone", 1}, {"field", "volume"},
                                  {"value", volume}, {"held", false}};
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson()));
    }
};

/// kezctl serve in one process: the unit, the document live on it, the remote for it and
/// `phones` paired phones connected.
struct Remote
{
    sim::SimulatedUnit unit{kez16()};
    SerialLink unused;
    ConfigDocument document;
    std::unique_ptr<LiveSession> session;
    std::unique_ptr<RemoteServer> server;
    std::vector<std::unique_ptr<Phone>> phones;

    bool start(benchmark::State &state, int phoneCount)
    {
        QString error;
        if (!unit.listen(0, error)) {
            state.SkipWithError(qPrintable(error));
            return false;
        }
        document.loadText(writeConfigurationText(kez16()));
        session = std::make_unique<LiveSession>(
            document,
            LinkEndpoint::telnet({QStringLiteral("127.0.0.1"), unit.port(), {}})
                .makeUpload(unused, {}, LinkTimings()),
            kez16(), QStringLiteral("unit"));
        session->start();
        server = std::make_unique<RemoteServer>(document);
        const quint16 port = server->listen(QHostAddress::LocalHost, 0, error);
        for (int n = 0; n < phoneCount; ++n) {
            QByteArray token;
            server->pairing().pair(server->pairing().code().toLatin1(),
                                   QHostAddress::LocalHost, token);
            phones.push_back(std::make_unique<Phone>(port, token));
        }
        if (port == 0 || !waitFor([&] {
                return !session->isSending() &&
                       std::all_of(phones.begin(), phones.end(),
                                   [](const auto &phone) { return phone->shownVolume <= 0; });
            })) {
            state.SkipWithError("the remote did not start");
            return false;
        }
        return true;
    }
    bool unitHolds(int volume) const
    {
        return session->unitModel().zone(1).volume == volume && !session->isSending();
    }
};

/// From an edit to the unit's acknowledgement of it; `edit` makes it, from the window or
/// from a phone.
void editToAcknowledgement(benchmark::State &state,
                           const std::function<void(Remote &, int)> &edit)
{
    Remote remote;
    if (!remote.start(state, 1))
        return;
    int volume = -20;
    for (auto _ : state) {
        waitFor([] { return false; }, LiveSession::ThrottleMs + 10); // an installer's pause
        volume = volume == -20 ? -21 : -20;
        QElapsedTimer clock;
        clock.start();
        edit(remote, volume);
        if (!waitFor([&] { return remote.unitHolds(volume); }))
            state.SkipWithError("the edit was not acknowledged");
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

void BM_WindowEditToUnit(benchmark::State &state)
{
    editToAcknowledgement(state, [](Remote &remote, int volume) {
        remote.document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, volume});
    });
}
BENCHMARK(BM_WindowEditToUnit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

void BM_PhoneEditToUnit(benchmark::State &state)
{
    editToAcknowledgement(state, [](Remote &remote, int volume) {
        remote.phones.front()->setVolume(volume);
    });
}
BENCHMARK(BM_PhoneEditToUnit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

/// From an edit in the window to the state showing it on every one of ten phones.
void BM_StateToTenPhones(benchmark::State &state)
{
    Remote remote;
    if (!remote.start(state, 10))
        return;
    int volume = -20;
    for (auto _ : state) {
        waitFor([] { return false; }, LiveSession::ThrottleMs + 10);
        volume = volume == -20 ? -21 : -20;
        QElapsedTimer clock;
        clock.start();
        remote.document.edit({SettingEdit::Setting::ZoneVolume, 1, 0, volume});
        if (!waitFor([&] {
                return std::all_of(remote.phones.begin(), remote.phones.end(),
                                   [volume](const auto &phone) {
                                       return phone->shownVolume == volume;
                                   });
            }))
            state.SkipWithError("a phone was not told");
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_StateToTenPhones)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
