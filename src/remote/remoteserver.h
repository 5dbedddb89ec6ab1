// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pairingcodes.h"
#include "remotemessages.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

QT_BEGIN_NAMESPACE
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QWebSocket;
QT_END_NAMESPACE

namespace kez {

class ConfigDocument;
class PhoneSession;

/// The phone remote: an HTTP server on which paired phones are one more view of the open
/// configuration. It serves the page, pairs phones (PairingCodes), gives the state, and
/// keeps a WebSocket with each phone through which the phone edits the document and is
/// told every change of it, whichever view made it. It writes the model only through the
/// document's edits and history.
///
///   GET  /           the page
///   POST /api/pair   {"code":"NNNNNN"}: 200 {"token":...} and the kez_token cookie,
///                    403 for a wrong, used or expired code, 429 while locked out
///   GET  /api/state  the state (remoteState); 401 without a paired token
///   GET  /api/live   the WebSocket (PhoneSession)
///
/// A token is shown as "Authorization: Bearer TOKEN" or the kez_token cookie, and to the
/// WebSocket also as ?token=TOKEN.
class RemoteServer : public QObject
{
    Q_OBJECT

public:
    /// Where phones find the page unless the owner chooses another port.
    static constexpr quint16 DefaultPort = 8765;
    static constexpr qsizetype MaxBodyBytes = 4 * 1024;
    static constexpr qint64 MaxMessageBytes = 64 * 1024;
    static constexpr int MaxPhones = 16;
    /// How long a change waits for those that follow it to go in the same state message.
    static constexpr int StateDelayMs = 50;

    explicit RemoteServer(ConfigDocument &document, QObject *parent = nullptr);
    ~RemoteServer() override;

    /// Listens on `address`; port 0 picks a free one. The port listened on, or 0 with
    /// `error` set.
    quint16 listen(const QHostAddress &address, quint16 port, QString &error);
    quint16 port() const { return m_port; }

    PairingCodes &pairing() { return m_pairing; }
    const RemoteUnit &unit() const { return m_unit; }
    /// What the phones show the configuration is for or came from.
    void setUnit(const QString &unit);
    /// Whether a unit follows the document live, and the live status line.
    void setLive(bool live, const QString &status);
    /// Forgets a paired device: its token stops working at once and its connections close.
    void forgetDevice(int device);
    /// The phones connected now.
    int phoneCount() const { return int(m_phones.size()); }

signals:
    /// A phone connected, or its connection closed.
    void phonesChanged();

private:
    void addRoutes();
    void pair(const QHttpServerRequest &request, QHttpServerResponder &responder);
    /// The device whose token the request shows; 0 for none.
    int deviceOf(const QHttpServerRequest &request);
    void acceptPhones();
    /// Why a new connection is refused; empty when it is taken.
    QString refusal(const QWebSocket &socket, int &device);
    void stateChanged();
    void sendState();

    ConfigDocument &m_document;
    PairingCodes m_pairing;
    std::unique_ptr<QHttpServer> m_http;
    quint16 m_port = 0;
    QList<PhoneSession *> m_phones;
    RemoteUnit m_unit;
    QTimer m_stateDelay;
};

} // namespace kez
