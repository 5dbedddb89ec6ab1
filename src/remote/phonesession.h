// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QWebSocket;
QT_END_NAMESPACE

namespace kez {

class ConfigDocument;
class PairingCodes;

/// One paired phone's WebSocket: applies what the phone sends to the document, as one more
/// view of it (an edit as a SettingEdit, undo and redo on the document's history), and
/// answers a message it cannot apply with an error, the connection staying open.
class PhoneSession : public QObject
{
    Q_OBJECT

public:
    /// How long a closed connection waits for the phone's answer before it is cut.
    static constexpr int CloseWaitMs = 5000;

    PhoneSession(std::unique_ptr<QWebSocket> socket, int device, ConfigDocument &document,
                 PairingCodes &pairing, QObject *parent = nullptr);
    ~PhoneSession() override;

    /// The paired device the phone is.
    int device() const { return m_device; }
    void send(const QJsonObject &message);
    /// Sends text made once for every phone.
    void sendText(const QString &text);
    /// Closes the connection, saying why (1008: a policy kept); cut after CloseWaitMs.
    void closeForPolicy(const QString &reason);
    /// Closes `socket` as closeForPolicy() does.
    static void closeForPolicy(QWebSocket &socket, const QString &reason);

signals:
    /// The connection is gone; the session may be deleted.
    void closed();

private:
    void take(const QString &text);

    std::unique_ptr<QWebSocket> m_socket;
    int m_device;
    ConfigDocument &m_document;
    PairingCodes &m_pairing;
};

} // namespace kez
