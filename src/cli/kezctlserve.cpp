// SPDX-License-Identifier: GPL-3.0-or-later
#include "kezctlserve.h"

#include "commandparser.h"
#include "interruptwatcher.h"
#include "kezctllink.h"
#include "kezctloutput.h"

#include "config/configurationreader.h"
#include "document/configdocument.h"
#include "document/livesession.h"
#include "remote/remoteaddresses.h"
#include "remote/remoteserver.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>

#include <cstdio>

namespace kezctl {

namespace {

/// How long a lockout after wrong codes lasts before a new code is made.
constexpr int LockoutMs = 10 * 60 * 1000;
/// How long a lost link is shown to the phones before the process ends.
constexpr int LinkLostShownMs = 500;

/// Reads "ADDRESS:PORT" ("0.0.0.0:8765", "[::1]:0"); false when it is not one.
bool parseListen(const QString &text, QHostAddress &address, quint16 &port)
{
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon < 0)
        return false;
    QString host = text.first(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.sliced(1, host.size() - 2);
    bool isNumber = false;
    const uint number = text.sliced(colon + 1).toUInt(&isNumber);
    if (!isNumber || number > 65535 || !address.setAddress(host))
        return false;
    port = quint16(number);
    return true;
}

void printLine(const QString &line)
{
    std::printf("%s\n", terminalText(line).constData());
    std::fflush(stdout);
}

void printCode(const QString &code)
{
    printLine(QStringLiteral("Pairing code: %1 (pairs one device, valid 10 minutes)").arg(code));
}

} // namespace

int serve(CommandParser &command)
{
    const QStringList positional = command.positional();
    if (positional.size() != 1)
        return command.wrongCall(QStringLiteral("expects exactly one UNIT"));
    QString error;
    const std::optional<kez::LinkEndpoint> unit = kez::LinkEndpoint::parse(positional.front(), error);
    if (!unit)
        return command.wrongCall(error);
    QHostAddress address = QHostAddress::Any;
    quint16 port = kez::RemoteServer::DefaultPort;
    if (command.isSet(QStringLiteral("listen")) &&
        !parseListen(command.value(QStringLiteral("listen")), address, port))
        return command.wrongCall(QStringLiteral("--listen takes ADDRESS:PORT, such as "
                                                "0.0.0.0:8765 or [::1]:0"));

    const kez::LinkTimings timings = linkTimings(command);
    kez::SerialLink serial;
    QByteArray text;
    if (const int exitCode = fetchUnit(*unit, timings, text, &serial); exitCode != Success)
        return exitCode;

    kez::ConfigDocument document;
    document.loadText(text);
    document.markUnitHolds(unit->label());
    kez::RemoteServer server(document);
    if (!server.listen(address, port, error))
        return fail(UsageError, QStringLiteral("cannot listen on %1: %2")
                                    .arg(command.value(QStringLiteral("listen")), error));

    // A person at a slider waits seconds, not the half minute an upload allows a line.
    kez::LinkTimings liveTimings = timings;
    liveTimings.responseMs = std::min(liveTimings.responseMs, kez::LiveSession::AnswerMs);
    kez::LiveSession live(document, unit->makeUpload(serial, {}, liveTimings),
                          kez::readConfiguration(text), unit->label());
    server.setUnit(unit->label());

    QEventLoop loop;
    int exitCode = Success;
    QString failure;
    bool stopping = false;
    // What the session says once it ended (its last status) would hide the lost link.
    QObject::connect(&live, &kez::LiveSession::statusChanged, &server,
                     [&](const QString &status) {
                         if (failure.isEmpty())
                             server.setLive(true, status);
                     });
    QObject::connect(&live, &kez::LiveSession::ended, &loop, [&](const QString &reason) {
        if (reason.isEmpty()) {
            loop.quit();
            return;
        }
        failure = reason;
        exitCode = Failed;
        server.setLive(false, QStringLiteral("Link lost"));
        // Long enough for the phones to be told before the server goes.
        QTimer::singleShot(LinkLostShownMs, &loop, &QEventLoop::quit);
    });

    InterruptWatcher interrupts;
    // The edits on their way still go; then the session ends, and the loop with it.
    QObject::connect(&interrupts, &InterruptWatcher::interrupted, &loop, [&] {
        stopping = true;
        if (!live.isSending())
            live.stop();
    });
    QObject::connect(&live, &kez::LiveSession::statusChanged, &loop, [&] {
        if (stopping && !live.isSending())
            live.stop();
    });

    QTimer lockout;
    lockout.setSingleShot(true);
    lockout.setInterval(LockoutMs);
    kez::PairingCodes &pairing = server.pairing();
    QObject::connect(&pairing, &kez::PairingCodes::codeChanged, &loop, &printCode);
    QObject::connect(&pairing, &kez::PairingCodes::codeExpired, &pairing,
                     &kez::PairingCodes::newCode);
    QObject::connect(&pairing, &kez::PairingCodes::lockedOut, &lockout,
                     qOverload<>(&QTimer::start));
    QObject::connect(&lockout, &QTimer::timeout, &pairing, &kez::PairingCodes::newCode);

    live.start();
    for (const QHostAddress &reachable : kez::reachableAddresses(address))
        printLine(QStringLiteral("Remote control: ") + kez::remoteUrl(reachable, server.port()));
    printCode(pairing.code());
    loop.exec();

    if (exitCode != Success)
        return fail(exitCode, failure);
    printLine(QStringLiteral("stopped: the unit holds every edit"));
    return Success;
}

} // namespace kezctl
