// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowremote.h"

#include "remotecontroldialog.h"

#include "document/configdocument.h"
#include "document/linkcontroller.h"
#include "remote/remoteaddresses.h"
#include "remote/remoteserver.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace kez {

// Ties the phone server's life to the window and passes the state of live tuning on to it. start
// makes the server and connects its signals, stop destroys it, and whether m_server is set is what
// the other methods take as running or not. The link's signals are followed from construction on,
// so the latest live status is at hand when a server starts later. The status bar label and the
// dialog belong to the window's side and outlast each single server.
QString WindowRemote::notLiveStatus()
{
    return tr("Not live: edits stay in the window");
}

WindowRemote::WindowRemote(ConfigDocument &document, LinkController &link, QMainWindow *window)
    : QObject(window), m_document(document), m_link(link), m_window(window),
      m_status(new QLabel(window))
{
    m_status->setVisible(false);
    m_status->setAccessibleName(tr("Phone remote"));
    window->statusBar()->addPermanentWidget(m_status);
    connect(&m_link, &LinkController::liveStatusChanged, this, [this](const QString &status) {
        // Stored first, since tellLive reads it, and stored even while no server runs.
        m_liveStatus = status;
        tellLive();
    });
    connect(&m_link, &LinkController::liveChanged, this, &WindowRemote::tellLive);
    // Another configuration replaces this one once the user has settled its changes.
    connect(&m_link, &LinkController::importStarted, this, &WindowRemote::stop);
    connect(&m_document, &ConfigDocument::nameChanged, this, [this](const QString &name) {
        if (m_server)
            m_server->setUnit(name);
    });
}

WindowRemote::~WindowRemote()
{
    // The dialog was given a reference to this object and is a child of the window, so it must not
    // live longer than this object. The QPointer is null if the dialog was never made or is
    // already gone, and deleting null does nothing.
    delete m_dialog;
}

QString WindowRemote::url() const
{
    return m_server ? remoteUrl(m_address, m_server->port()) : QString();
}

RemoteControlDialog *WindowRemote::dialog() const
{
    return m_dialog;
}

void WindowRemote::showDialog()
{
    if (!m_dialog)
        m_dialog = new RemoteControlDialog(*this, m_window);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

bool WindowRemote::start(const QHostAddress &address, quint16 port, QString &error)
{
    // While a server runs, a second start succeeds without looking at the address and port given;
    // changing them takes a stop first.
    if (m_server)
        return true;
    auto server = std::make_unique<RemoteServer>(m_document);
    // A result of 0 means failure. The server is still a local one here, so it is destroyed on
    // return and isRunning stays false.
    if (server->listen(address, port, error) == 0)
        return false;
    // Set before the calls below, because tellLive and showPhoneCount both work through m_server.
    m_server = std::move(server);
    m_address = address;
    m_server->setUnit(m_document.name());
    tellLive();
    connect(m_server.get(), &RemoteServer::phonesChanged, this, &WindowRemote::phonesChanged);
    connect(m_server.get(), &RemoteServer::phonesChanged, this, &WindowRemote::showPhoneCount);
    PairingCodes &pairing = m_server->pairing();
    // A pairing makes a new code, and adds a phone to the list.
    connect(&pairing, &PairingCodes::codeChanged, this, &WindowRemote::phonesChanged);
    connect(&pairing, &PairingCodes::codeChanged, this, &WindowRemote::codeChanged);
    connect(&pairing, &PairingCodes::codeExpired, &pairing, &PairingCodes::newCode);
    showPhoneCount();
    emit runningChanged(true);
    // Comes last because the question blocks until it is answered; by then the server is
    // listening, connected and announced through runningChanged.
    offerToGoLive();
    return true;
}

void WindowRemote::stop()
{
    if (!m_server)
        return;
    // Destroying the server also ends the connections made in start, so nothing has to be
    // disconnected. m_server is already null while the destructor runs, so a phone count asked for
    // meanwhile is 0.
    m_server.reset();
    m_status->setVisible(false);
    emit runningChanged(false);
}

// Phones tune by ear: their edits are worth most when the unit follows them at once.
void WindowRemote::offerToGoLive()
{
    // The offer is made only over Telnet or a serial line, and not when the unit is already live
    // or the link is busy.
    if (m_link.isLive() || m_link.busy() ||
        (m_link.mode() != LinkController::Mode::Telnet &&
         m_link.mode() != LinkController::Mode::Serial))
        return;
    // A visible dialog becomes the parent, so that the question opens over it and not behind it.
    QWidget *parent = m_dialog && m_dialog->isVisible() ? static_cast<QWidget *>(m_dialog)
                                                        : m_window;
    QMessageBox question(QMessageBox::Question, tr("Remote Control"),
                         tr("Go live on the unit too? Then the phones' edits reach it at once; "
                            "otherwise they stay in the window until it is sent."),
                         QMessageBox::Yes | QMessageBox::No, parent);
    question.button(QMessageBox::Yes)->setText(tr("Go &Live"));
    question.button(QMessageBox::No)->setText(tr("&Not Now"));
    question.setDefaultButton(QMessageBox::Yes);
    if (question.exec() == QMessageBox::Yes)
        m_link.setLive(true);
}

void WindowRemote::tellLive()
{
    if (!m_link.isLive())
        m_liveStatus.clear(); // the next live tuning has its own to say
    if (!m_server)
        return;
    // Live tuning may be on before it has reported a status; the phones are then told plain
    // "Live".
    if (m_link.isLive())
        m_server->setLive(true, m_liveStatus.isEmpty() ? tr("Live") : m_liveStatus);
    else
        m_server->setLive(false, notLiveStatus());
}

void WindowRemote::showPhoneCount()
{
    const int phones = m_server ? m_server->phoneCount() : 0;
    m_status->setText(phones == 0   ? tr("Remote: no phones")
                      : phones == 1 ? tr("Remote: 1 phone")
                                    : tr("Remote: %1 phones").arg(phones));
    m_status->setVisible(m_server != nullptr);
}

} // namespace kez
