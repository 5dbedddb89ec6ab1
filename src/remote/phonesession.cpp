// SPDX-License-Identifier: GPL-3.0-or-later
#include "phonesession.h"

#include "pairingcodes.h"
#include "phonemessage.h"
#include "remotemessages.h"

#include "document/configdocument.h"

#include <QJsonDocument>
#include <QTimer>
#include <QWebSocket>

namespace kez {

namespace {

/// The edit as the window's history names it: "Zone 3 volume (phone)".
SettingEdit byPhone(SettingEdit edit)
{
    // tr() is called on the class so that the word falls in its translation context.
    edit.by = PhoneSession::tr("phone");
    return edit;
}

} // namespace

// Takes over the socket, while the document and the pairing codes are held by reference and must
// outlive the session. Text messages lead to take(); binary ones are answered with an error and do
// not mark the device as seen.
PhoneSession::PhoneSession(std::unique_ptr<QWebSocket> socket, int device,
                           ConfigDocument &document, PairingCodes &pairing, QObject *parent)
    : QObject(parent), m_socket(std::move(socket)), m_device(device), m_document(document),
      m_pairing(pairing)
{
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &PhoneSession::take);
    connect(m_socket.get(), &QWebSocket::binaryMessageReceived, this, [this] {
        send(errorMessage(QStringLiteral("a message is JSON text, not binary data")));
    });
    connect(m_socket.get(), &QWebSocket::disconnected, this, &PhoneSession::closed);
}

PhoneSession::~PhoneSession()
{
    // abort() can emit disconnected(), which would raise closed() from a session half destroyed,
    // so the connections go first.
    m_socket->disconnect(this);
    m_socket->abort();
}

void PhoneSession::send(const QJsonObject &message)
{
    sendText(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void PhoneSession::sendText(const QString &text)
{
    m_socket->sendTextMessage(text);
}

void PhoneSession::closeForPolicy(const QString &reason)
{
    closeForPolicy(*m_socket, reason);
}

void PhoneSession::closeForPolicy(QWebSocket &socket, const QString &reason)
{
    // The timer below is tied to the socket, so it lapses if the socket is deleted before
    // CloseWaitMs is over.
    socket.close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
    // A phone gone quiet would keep the connection half closed.
    QTimer::singleShot(CloseWaitMs, &socket, &QWebSocket::abort);
}

void PhoneSession::take(const QString &text)
{
    // A forgotten device's messages that arrive before its connection has closed count for
    // nothing.
    if (!m_pairing.markSeen(m_device))
        return;
    // Read against the model as it is now, since the zone range follows the configuration. This
    // comes before isLoaded() is asked, so a malformed message gets its own refusal even with no
    // configuration open.
    const PhoneMessage message = PhoneMessage::read(text.toUtf8(), m_document.model());
    // The document has one history: an undo from the phone takes back its latest step, whoever
    // made it.
    QUndoStack *history = m_document.undoStack();
    switch (message.kind) {
    case PhoneMessage::Kind::Set:
        if (!m_document.isLoaded())
            send(errorMessage(QStringLiteral("no configuration is open")));
        else
            m_document.edit(byPhone(message.edit));
        break;
    case PhoneMessage::Kind::Undo:
        if (history->canUndo())
            history->undo();
        else
            send(errorMessage(QStringLiteral("nothing to undo")));
        break;
    case PhoneMessage::Kind::Redo:
        if (history->canRedo())
            history->redo();
        else
            send(errorMessage(QStringLiteral("nothing to redo")));
        break;
    case PhoneMessage::Kind::Response:
        // The number needs no check here, as read() has just held it to the same model.
        send(responseMessage(m_document.model(), message.ofPreset, message.number));
        break;
    case PhoneMessage::Kind::Refused:
        send(errorMessage(message.error));
        break;
    }
}

} // namespace kez
