// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/simulatorprocess.h"
#include "common/configurations.h"
#include "common/quicktimings.h"

#include "config/configwriter.h"
#include "config/templates.h"
#include "document/configdocument.h"
#include "document/livesession.h"
#include "link/hostaddress.h"
#include "link/linkendpoint.h"
#include "link/seriallink.h"
#include "remote/remoteserver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <functional>
#include <memory>

namespace kez::test {

/// A reply to one HTTP request.
struct HttpReply
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray setCookie;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

/// Sends one request and waits for its reply; status 0 when none came.
inline HttpReply httpRequest(QNetworkAccessManager &network, const QByteArray &method,
                             const QNetworkRequest &request, const QByteArray &body = {})
{
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *reply = network.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    HttpReply answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->rawHeader("Content-Type");
    answer.setCookie = reply->rawHeader("Set-Cookie");
    reply->deleteLater();
    return answer;
}

/// A phone's WebSocket, with what it was sent.
struct Phone
{
    explicit Phone(const QString &origin = {}) : socket(origin)
    {
        socket.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) {
                             messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
                         });
        QObject::connect(&socket, &QWebSocket::connected, &socket, [this] { connected = true; });
        QObject::connect(&socket, &QWebSocket::disconnected, &socket, [this] { closed = true; });
    }

    void open(const QUrl &url, const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(url);
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        socket.open(request);
    }
    void send(const QJsonObject &message)
    {
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson()));
    }
    /// The messages of one type, in order.
    QList<QJsonObject> received(const QString &type) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &message : messages) {
            if (message.value("type").toString() == type)
                found << message;
        }
        return found;
    }
    /// The newest state message; empty before the first.
    QJsonObject state() const
    {
        const QList<QJsonObject> states = received("state");
        return states.isEmpty() ? QJsonObject() : states.last();
    }
    /// Waits for the first state, which the server sends on connecting.
    bool waitForState() { return QTest::qWaitFor([this] { return !state().isEmpty(); }, 10000); }

    QWebSocket socket;
    QList<QJsonObject> messages;
    bool connected = false;
    bool closed = false;
};

/// A zone of a state message, from 1.
inline QJsonObject zoneOf(const QJsonObject &state, int zone)
{
    return state.value("zones").toArray().at(zone - 1).toObject();
}

/// The remote as its owner runs it: a RemoteServer on 127.0.0.1 for a document that a
/// LiveSession keeps the simulated unit (a kez-unit-sim process on loopback TCP, logging each
/// line it receives) in step with.
struct RemoteRig
{
    /// The unit holds the KEZ-8 template with `extra` lines after it; so does the document.
    explicit RemoteRig(const QByteArrayList &extra = {})
        : held(modelOf(templateLines(UnitModel::Kez8) + extra))
    {
        QFile config(dir.filePath("unit.kez"));
        if (config.open(QIODevice::WriteOnly))
            config.write(writeConfigurationText(held));
        config.close();
        simulator = std::make_unique<SimulatorProcess>(
            QStringList{"--config", config.fileName(), "--log", dir.filePath("unit.log")});
        document.loadText(writeConfigurationText(held));
    }

    /// Goes live and listens; true once the unit holds the document.
    bool start()
    {
        if (!simulator->ready())
            return false;
        const auto address = parseHostAddress(simulator->telnet());
        LinkTimings timings = quickTimings();
        timings.responseMs = LiveSession::AnswerMs;
        session = std::make_unique<LiveSession>(
            document, LinkEndpoint::telnet(*address).makeUpload(serial, {}, timings), held,
            address->label());
        QObject::connect(session.get(), &LiveSession::statusChanged, session.get(),
                         [this](const QString &text) {
                             status = text;
                             server.setLive(true, text);
                         });
        server.setUnit("KEZ-8 at " + address->label());
        session->start();
        QString error;
        port = server.listen(QHostAddress::LocalHost, 0, error);
        if (port == 0 || !upToDate())
            return false;
        logStart = unitLog().size();
        return true;
    }
    bool upToDate()
    {
        return QTest::qWaitFor([this] { return status.endsWith(QLatin1String("up to date")); },
                               20000);
    }

    /// Every line the unit received, in order.
    QByteArrayList unitLog() const
    {
        QFile log(dir.filePath("unit.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QByteArrayList lines = log.readAll().split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }
    /// The lines the unit received since the rig was started.
    QByteArrayList unitLogSinceStart() const { return unitLog().mid(logStart); }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    }
    QUrl liveUrl(const QString &query = {}) const
    {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/api/live%2").arg(port).arg(query));
    }

    /// Pairs a device with the code at hand; its token, empty when that failed.
    QByteArray pair(QNetworkAccessManager &network)
    {
        QNetworkRequest request(url("/api/pair"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const HttpReply reply = httpRequest(
            network, "POST", request,
            QJsonDocument(QJsonObject{{"code", server.pairing().code()}}).toJson());
        return reply.status == 200 ? reply.json().value("token").toString().toLatin1()
                                   : QByteArray();
    }
    QByteArray pair()
    {
        QNetworkAccessManager network;
        return pair(network);
    }

    /// A paired phone connected with a bearer token; it has had its first state.
    std::unique_ptr<Phone> connectPhone()
    {
        auto phone = std::make_unique<Phone>();
        phone->open(liveUrl(), {{"Authorization", "Bearer " + pair()}});
        if (!phone->waitForState())
            return nullptr;
        return phone;
    }

    QTemporaryDir dir;
    ConfigModel held; ///< what the unit holds at the start
    std::unique_ptr<SimulatorProcess> simulator;
    ConfigDocument document;
    SerialLink serial;
    std::unique_ptr<LiveSession> session;
    RemoteServer server{document};
    QString status;
    quint16 port = 0;
    qsizetype logStart = 0;
};

} // namespace kez::test
