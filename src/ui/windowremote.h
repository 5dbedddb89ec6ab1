// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QMainWindow;

namespace kez {

class ConfigDocument;
class LinkController;
class RemoteControlDialog;
class RemoteServer;

/// The phone remote of the window: "Tools" / "Remote Control..." starts and stops a
/// RemoteServer for the window's document. The phones' edits are the document's; they reach
/// a unit only while live tuning runs, which the phones are told. The server runs until the
/// user stops it, the window closes or another configuration is loaded, whether its dialog
/// is shown or not; the status bar tells how many phones are connected meanwhile.
class WindowRemote : public QObject
{
    Q_OBJECT

public:
    /// What the phones are told while no unit follows the document.
    static QString notLiveStatus();

    WindowRemote(ConfigDocument &document, LinkController &link, QMainWindow *window);
    ~WindowRemote() override;

    /// The running server; none while stopped.
    RemoteServer *server() const { return m_server.get(); }
    bool isRunning() const { return m_server != nullptr; }
    /// The page's address while running.
    QString url() const;
    /// "Remote: 2 phones" in the status bar while running.
    QLabel *statusLabel() const { return m_status; }
    /// The dialog, made when first shown.
    RemoteControlDialog *dialog() const;

    /// "Remote Control...": shows the dialog, over the window.
    void showDialog();
    /// Listens on `address`; false with `error` set when it cannot. A unit that could follow
    /// the document but does not yet is offered to go live first.
    bool start(const QHostAddress &address, quint16 port, QString &error);
    /// Stops the server; the phones' connections close.
    void stop();

signals:
    void runningChanged(bool running);
    /// A phone connected, paired, was forgotten or its connection closed.
    void phonesChanged();
    /// A new pairing code is to be shown: after a pairing, an expiry or New Code.
    void codeChanged();

private:
    void offerToGoLive();
    void tellLive();
    void showPhoneCount();

    ConfigDocument &m_document;
    LinkController &m_link;
    QMainWindow *m_window;
    std::unique_ptr<RemoteServer> m_server;
    QHostAddress m_address;
    QPointer<RemoteControlDialog> m_dialog;
    QLabel *m_status;
    QString m_liveStatus; ///< the last thing live tuning said
};

} // namespace kez
