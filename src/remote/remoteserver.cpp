// SPDX-License-Identifier: GPL-3.0-or-later
#include "remoteserver.h"

#include "phonesession.h"

#include "document/configdocument.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QUrlQuery>
#include <QWebSocket>

namespace kez {

namespace {

using Status = QHttpServerResponder::StatusCode;

// Serves the phones over one QHttpServer: plain requests fetch the page, pair a device or read the
// state, and a WebSocket carries changes as they happen. The token that pair() hands out is what
// deviceOf() and refusal() later turn back into a device number, 0 meaning none. The document's
// signals and the unit setters meet in stateChanged(), which starts a short timer; when it ends,
// sendState() sends one message to the phones in m_phones. acceptPhones() fills that list, and a
// closed connection or forgetDevice() takes phones off it.
const QString LivePath = QStringLiteral("/api/live");
constexpr QByteArrayView TokenCookie = "kez_token";

QString key(const char *text)
{
    return QString::fromLatin1(text);
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void answer(QHttpServerResponder &responder, Status status, const QJsonObject &body)
{
    responder.write(json(body),
                    {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}}, status);
}

void answerError(QHttpServerResponder &responder, Status status, const QString &error)
{
    answer(responder, status, {{key("error"), error}});
}

/// Refuses a request whose body is too big to be read; true when it did.
bool refusedAsTooBig(const QHttpServerRequest &request, QHttpServerResponder &responder)
{
    // The limit itself is allowed: 4096 bytes pass, 4097 get a 413. On true the responder has been
    // used, so the caller must return without writing to it.
    if (request.body().size() <= RemoteServer::MaxBodyBytes)
        return false;
    answerError(responder, Status::PayloadTooLarge,
                QStringLiteral("a request's body is at most %1 bytes").arg(RemoteServer::MaxBodyBytes));
    return true;
}

bool isUpgrade(const QHttpServerRequest &request)
{
    // A missing header gives an empty value, which compares unequal, so an ordinary request is not
    // taken for an upgrade.
    return request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

/// The token a request shows: "Authorization: Bearer TOKEN", the kez_token cookie, or
/// `queryToken` (a WebSocket's ?token=), the first of them given.
QByteArray presentedToken(const QByteArray &authorization, const QByteArray &cookies,
                          const QByteArray &queryToken)
{
    constexpr QByteArrayView Bearer = "bearer ";
    // Strictly longer than the prefix, so first() stays in range and a bare "Bearer " falls
    // through to the cookies. With anything after the prefix the header decides, and a cookie is
    // not tried even if that token turns out to be unknown.
    if (authorization.size() > Bearer.size() &&
        authorization.first(Bearer.size()).compare(Bearer, Qt::CaseInsensitive) == 0)
        return authorization.mid(Bearer.size()).trimmed();
    for (const QByteArray &cookie : cookies.split(';')) {
        const QByteArray pair = cookie.trimmed();
        // The '=' is checked apart from the name, so "kez_token2=x" does not match. For
        // "kez_token=abc" the name has 9 characters, and mid(10) gives "abc".
        if (pair.startsWith(TokenCookie) && pair.size() > TokenCookie.size() &&
            pair.at(TokenCookie.size()) == '=')
            return pair.mid(TokenCookie.size() + 1);
    }
    return queryToken;
}

QByteArray page()
{
    QFile file(QStringLiteral(":/remote/remote.html"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

RemoteServer::RemoteServer(ConfigDocument &document, QObject *parent)
    : QObject(parent), m_document(document), m_http(std::make_unique<QHttpServer>())
{
    addRoutes();
    connect(m_http.get(), &QHttpServer::newWebSocketConnection, this, &RemoteServer::acceptPhones);
    // Single shot: the timer runs again only after another change, so an idle document sends
    // nothing.
    m_stateDelay.setSingleShot(true);
    m_stateDelay.setInterval(StateDelayMs);
    connect(&m_stateDelay, &QTimer::timeout, this, &RemoteServer::sendState);
    // However many of these four signals fire within the delay, the phones get one message.
    connect(&m_document, &ConfigDocument::changed, this, &RemoteServer::stateChanged);
    connect(&m_document, &ConfigDocument::loaded, this, &RemoteServer::stateChanged);
    connect(&m_document, &ConfigDocument::modelReplaced, this, &RemoteServer::stateChanged);
    connect(&m_document, &ConfigDocument::cleared, this, &RemoteServer::stateChanged);
}

// Left to ~QObject, the children would be deleted after the members. Searching the children
// instead of m_phones also finds phones already taken off the list whose deleteLater() has not run
// yet.
RemoteServer::~RemoteServer()
{
    // Before the pairing and the HTTP server they use go.
    qDeleteAll(findChildren<PhoneSession *>(Qt::FindDirectChildrenOnly));
}

quint16 RemoteServer::listen(const QHostAddress &address, quint16 port, QString &error)
{
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(address, port)) {
        error = server->errorString();
        return 0;
    }
    // Read back from the socket, because a requested port 0 has been replaced by the one the
    // system picked.
    m_port = server->serverPort();
    // The HTTP server takes the socket over, so the unique_ptr lets go of it. After a failed
    // listen it still owns the socket and deletes it on return.
    m_http->bind(server.release());
    return m_port;
}

// Qt 6.4's HTTP server upgrades a request to a WebSocket only when a route takes the
// request, and only after that route's handler has run: a handler that answers writes its
// answer on the socket before the upgrade's. So the WebSocket has a route of its own whose
// handler answers nothing, and the other routes leave an upgrade request unanswered too.
// Nor can an upgrade be refused before it is answered: every new connection arrives at
// acceptPhones(), which checks its path, token and origin and closes it when they fail.
void RemoteServer::addRoutes()
{
    using Method = QHttpServerRequest::Method;
    m_http->route(QStringLiteral("/"), Method::Get,
                  [](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                      // isUpgrade() must come first: an upgrade request may get no answer here,
                      // not even the 413 that refusedAsTooBig() writes.
                      if (isUpgrade(request) || refusedAsTooBig(request, responder))
                          return;
                      // Read on the first request and kept for the rest of the process, so later
                      // requests do not open the resource.
                      static const QByteArray html = page();
                      // The policy lets the page run its inline script and style and connect to
                      // this server, and keeps it out of other pages' frames. A page that loads a
                      // separate script file would need the policy changed too.
                      responder.write(
                          html,
                          {{"Content-Type", "text/html; charset=utf-8"},
                           {"Cache-Control", "no-cache"},
                           {"X-Content-Type-Options", "nosniff"},
                           {"Content-Security-Policy",
                            "default-src 'none'; script-src 'unsafe-inline'; style-src "
                            "'unsafe-inline'; connect-src 'self'; img-src 'self' data:; "
                            "form-action 'self'; base-uri 'none'; frame-ancestors 'none'"}},
                          Status::Ok);
                  });
    m_http->route(QStringLiteral("/api/pair"), Method::Post,
                  [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                      if (!isUpgrade(request) && !refusedAsTooBig(request, responder))
                          pair(request, responder);
                  });
    m_http->route(QStringLiteral("/api/state"), Method::Get,
                  [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                      if (isUpgrade(request) || refusedAsTooBig(request, responder))
                          return;
                      // Looked up again on each request, so a forgotten device gets a 401 from its
                      // next one.
                      if (deviceOf(request) == 0)
                          answerError(responder, Status::Unauthorized,
                                      QStringLiteral("this device is not paired: pair it first "
                                                     "with the code the remote shows"));
                      else
                          answer(responder, Status::Ok, remoteState(m_document.model(), m_unit));
                  });
    m_http->route(LivePath, Method::Get,
                  [](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                      // A plain GET is told with a 426 to upgrade. A real upgrade gets nothing
                      // here and goes on to acceptPhones().
                      if (!isUpgrade(request))
                          answerError(responder, Status::UpgradeRequired,
                                      QStringLiteral("this is the phones' WebSocket"));
                  });
    // An upgrade request to an unknown path also ends here with a 404, since no route took it.
    m_http->setMissingHandler(
        [](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            answerError(responder, Status::NotFound,
                        QStringLiteral("no %1 here").arg(request.url().path()));
        });
}

void RemoteServer::pair(const QHttpServerRequest &request, QHttpServerResponder &responder)
{
    // A body that is not JSON, or not an object, gives an undefined value here and so the same 400
    // as a code sent as a number, {"code":123456}.
    const QJsonValue code = QJsonDocument::fromJson(request.body()).object().value(key("code"));
    if (!code.isString()) {
        answerError(responder, Status::BadRequest,
                    QStringLiteral("give the pairing code as {\"code\":\"NNNNNN\"}"));
        return;
    }
    QByteArray token;
    // The sender's address goes along with the code. `token` is read in the Paired case alone.
    switch (m_pairing.pair(code.toString().toLatin1(), request.remoteAddress(), token)) {
    case PairingCodes::Outcome::Paired:
        // Written here and not through answer() because of the extra cookie header. The body gives
        // the token to programs, which send it as a Bearer token; a browser keeps the cookie,
        // which HttpOnly hides from scripts and SameSite=Strict withholds from requests that other
        // sites start.
        responder.write(json({{key("token"), QString::fromLatin1(token)}}),
                        {{"Content-Type", "application/json"},
                         {"Cache-Control", "no-store"},
                         {"Set-Cookie", TokenCookie.toByteArray() + '=' + token +
                                            "; HttpOnly; SameSite=Strict; Path=/"}},
                        Status::Ok);
        break;
    case PairingCodes::Outcome::Wrong:
        answerError(responder, Status::Forbidden,
                    QStringLiteral("wrong pairing code (a code pairs one device only)"));
        break;
    case PairingCodes::Outcome::Expired:
        answerError(responder, Status::Forbidden,
                    QStringLiteral("the pairing code has expired: ask for a new one"));
        break;
    case PairingCodes::Outcome::LockedOut:
        answerError(responder, Status::TooManyRequests,
                    QStringLiteral("too many wrong codes: pairing is locked until a new code "
                                   "is made"));
        break;
    }
}

int RemoteServer::deviceOf(const QHttpServerRequest &request)
{
    // The query token is left empty: ?token= counts for the WebSocket, not for plain requests.
    return m_pairing.identify(
        presentedToken(request.value("Authorization"), request.value("Cookie"), {}));
}

void RemoteServer::acceptPhones()
{
    // Empties the queue, so connections waiting behind the first are handled in the same call.
    while (m_http->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_http->nextPendingWebSocketConnection();
        int device = 0;
        const QString why = refusal(*socket, device);
        if (!why.isEmpty()) {
            // The socket has to outlive this turn of the loop until the queued close runs. It
            // deletes itself once disconnected, and as a child of the server it goes with the
            // server if that comes sooner.
            QWebSocket *refused = socket.release();
            refused->setParent(this);
            connect(refused, &QWebSocket::disconnected, refused, &QObject::deleteLater);
            // Closed once the server has done with the handshake, which it is not yet.
            QMetaObject::invokeMethod(
                refused, [refused, why] { PhoneSession::closeForPolicy(*refused, why); },
                Qt::QueuedConnection);
            continue;
        }
        // Both limits are needed: a message can be split over many frames, so a frame limit alone
        // would not bound its size.
        socket->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
        socket->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
        auto *phone = new PhoneSession(std::move(socket), device, m_document, m_pairing, this);
        m_phones.append(phone);
        // forgetDevice() takes its phones off the list before closing them. For those removeOne()
        // finds nothing, and phonesChanged() is not emitted a second time. The deletion is
        // deferred because the phone is still emitting its signal.
        connect(phone, &PhoneSession::closed, this, [this, phone] {
            if (m_phones.removeOne(phone))
                emit phonesChanged();
            phone->deleteLater();
        });
        // Sent at once and not through the timer, so a new phone has something to show before the
        // next change.
        phone->send(stateMessage(m_document.model(), m_unit));
        emit phonesChanged();
    }
}

QString RemoteServer::refusal(const QWebSocket &socket, int &device)
{
    // The other GET routes leave upgrades unanswered too, so a WebSocket opened at "/" or
    // "/api/state" also arrives here and has to be turned away.
    if (socket.requestUrl().path() != LivePath)
        return QStringLiteral("the WebSocket is at ") + LivePath;
    // A browser names the page that opens a WebSocket; a page of another site may not
    // drive the remote with a cookie it happens to find. Programs name none.
    const QNetworkRequest request = socket.request();
    const QByteArray origin = request.rawHeader("Origin");
    const QByteArray host = request.rawHeader("Host");
    if (!origin.isEmpty() &&
        (host.isEmpty() || origin.compare("http://" + host, Qt::CaseInsensitive) != 0))
        return QStringLiteral("a page of another site may not use the remote");
    // A browser's script cannot set headers on a WebSocket, so the token may come in the address
    // instead.
    const QByteArray queryToken =
        QUrlQuery(socket.requestUrl()).queryItemValue(key("token")).toLatin1();
    device = m_pairing.identify(
        presentedToken(request.rawHeader("Authorization"), request.rawHeader("Cookie"), queryToken));
    if (device == 0)
        return QStringLiteral("this device is not paired");
    // Counted before the new phone joins the list: with 15 connected a sixteenth is taken, and a
    // seventeenth is refused.
    if (m_phones.size() >= MaxPhones)
        return QStringLiteral("at most %1 phones at once").arg(MaxPhones);
    return {};
}

void RemoteServer::setUnit(const QString &unit)
{
    // Goes through the same delay as the document's changes, so setUnit() followed at once by
    // setLive() makes one message.
    m_unit.unit = unit;
    stateChanged();
}

void RemoteServer::setLive(bool live, const QString &status)
{
    m_unit.live = live;
    m_unit.status = status;
    stateChanged();
}

void RemoteServer::forgetDevice(int device)
{
    // First, so that the device cannot connect again with its old token while its connections are
    // being closed.
    m_pairing.forget(device);
    // Loops over a copy, because m_phones loses entries on the way. One device may have several
    // connections, so the loop does not stop at the first.
    for (PhoneSession *phone : QList<PhoneSession *>(m_phones)) {
        if (phone->device() == device) {
            m_phones.removeOne(phone);
            phone->closeForPolicy(QStringLiteral("this device was forgotten"));
        }
    }
    emit phonesChanged();
}

void RemoteServer::stateChanged()
{
    // A running timer is not started afresh: changes at 0, 20 and 40 ms go out together at about
    // 50 ms. Restarting it would hold back the phones for as long as a slider keeps moving.
    if (!m_stateDelay.isActive())
        m_stateDelay.start();
}

void RemoteServer::sendState()
{
    if (m_phones.isEmpty())
        return;
    // Built when the timer ends, so it holds the newest state, and turned into text once for the
    // phones together.
    const QString text = QString::fromUtf8(json(stateMessage(m_document.model(), m_unit)));
    for (PhoneSession *phone : std::as_const(m_phones))
        phone->sendText(text);
}

} // namespace kez
