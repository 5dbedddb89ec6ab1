// SPDX-License-Identifier: GPL-3.0-or-later
#include "remotecontroldialog.h"

#include "windowremote.h"

#include "remote/qrcode.h"
#include "remote/remoteaddresses.h"
#include "remote/remoteserver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>

namespace kez {

namespace {

/// Pixels a module of the QR code takes, and the light margin readers want, in modules.
constexpr int ModulePixels = 5;
constexpr int QuietModules = 4;
constexpr int TickMs = 1000;

// The order must match the header labels set in the constructor, whose setColumnCount(4) counts
// these values.
enum PhoneColumn
{
    PhoneName,
    PairedFrom,
    LastSeen,
    ForgetColumn,
};

// Draws the code at ModulePixels per module inside a light margin of QuietModules on each side. A
// code of 25 modules gives (25 + 2 * 4) * 5 = 165 pixels a side, with module (0, 0) starting at
// pixel (20, 20). Text that cannot be encoded gives a null pixmap, which leaves the label empty.
QPixmap qrPicture(const QString &text)
{
    const QrCode code = QrCode::encode(text.toLatin1());
    if (code.isNull())
        return {};
    const int side = (code.size() + 2 * QuietModules) * ModulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels; this fill supplies both the margin and the light
    // modules, so the loop paints the dark ones alone.
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code.size(); ++y) {
        for (int x = 0; x < code.size(); ++x) {
            if (code.isDark(x, y))
                painter.fillRect((x + QuietModules) * ModulePixels,
                                 (y + QuietModules) * ModulePixels, ModulePixels, ModulePixels,
                                 Qt::black);
        }
    }
    return QPixmap::fromImage(image);
}

// The lockout is asked about first, since the time left means nothing for a code that is no longer
// taken.
QString timeLeftText(const PairingCodes &pairing)
{
    if (pairing.isLockedOut())
        return RemoteControlDialog::tr("Too many wrong codes: make a new one");
    using namespace std::chrono;
    // The cast cuts off the fraction, so adding 59 seconds rounds up: 61 s becomes 120 s and shows
    // 2 minutes, 60 s becomes 119 s and shows 1. Anything lower falls into the "a minute more"
    // text, which also covers zero.
    const auto minutes = duration_cast<std::chrono::minutes>(pairing.timeLeft() + seconds(59));
    if (minutes.count() <= 1)
        return RemoteControlDialog::tr("Pairs one phone, for a minute more");
    return RemoteControlDialog::tr("Pairs one phone, for %1 minutes more").arg(minutes.count());
}

} // namespace

// Builds the widgets, then leaves their state to showRunning(). The dialog keeps a reference to
// the remote, which must outlive it, and follows it by signals: start, stop and new code are
// requests, and the display changes when the remote reports back.
RemoteControlDialog::RemoteControlDialog(WindowRemote &remote, QWidget *parent)
    : QDialog(parent), m_remote(remote), m_address(new QComboBox(this)),
      m_port(new QSpinBox(this)), m_start(new QPushButton(tr("&Start"), this)),
      m_stop(new QPushButton(tr("S&top"), this)),
      m_newCode(new QPushButton(tr("&New Code"), this)), m_url(new QLabel(this)),
      m_qr(new QLabel(this)), m_code(new QLabel(this)), m_timeLeft(new QLabel(this)),
      m_phones(new QTreeWidget(this)), m_message(new QLabel(this))
{
    setWindowTitle(tr("Remote Control"));
    auto *explanation = new QLabel(
        tr("Tune by ear from a phone on the same network: open the address on the phone, or "
           "scan the code, and give the pairing code. The phone edits this window's "
           "configuration; while live tuning runs, the unit follows."),
        this);
    explanation->setWordWrap(true);

    fillAddresses();
    // The range has to come before the value: a spin box clamps to its current range, which ends
    // at 99 by default, so a larger saved port would be lost.
    m_port->setRange(0, 65535);
    // Shown in place of the minimum, 0, the port number that lets the system pick a free one.
    m_port->setSpecialValueText(tr("any free"));
    m_port->setValue(
        QSettings().value(QLatin1StringView(PortKey), RemoteServer::DefaultPort).toInt());
    m_port->setAccessibleName(tr("Port"));
    auto *where = new QHBoxLayout;
    where->addWidget(m_address, 1);
    auto *portCaption = new QLabel(tr("&Port:"), this);
    portCaption->setBuddy(m_port);
    where->addWidget(portCaption);
    where->addWidget(m_port);
    where->addWidget(m_start);
    where->addWidget(m_stop);

    m_url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_qr->setAccessibleName(tr("The address as a QR code"));
    m_qr->setAlignment(Qt::AlignCenter);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(font().pointSizeF() * 3);
    digits.setBold(true);
    m_code->setFont(digits);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_code->setAccessibleName(tr("Pairing code"));
    auto *code = new QHBoxLayout;
    code->addWidget(m_code);
    code->addWidget(m_timeLeft, 1);
    code->addWidget(m_newCode);

    m_phones->setColumnCount(4);
    m_phones->setHeaderLabels({tr("Phone"), tr("Paired from"), tr("Last seen"), QString()});
    m_phones->setRootIsDecorated(false);
    m_phones->setSelectionMode(QAbstractItemView::NoSelection);
    m_phones->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Overrides the mode just set for the whole header, so it must follow that call. The stretch
    // of the last section is turned off below, or the button column would widen as well.
    m_phones->header()->setSectionResizeMode(LastSeen, QHeaderView::Stretch);
    m_phones->header()->setStretchLastSection(false);
    m_phones->setMinimumHeight(110);
    m_message->setWordWrap(true);

    auto *form = new QFormLayout;
    auto *addressCaption = new QLabel(tr("&Address:"), this);
    addressCaption->setBuddy(m_address);
    form->addRow(addressCaption, where);
    form->addRow(tr("Open on the phone:"), m_url);
    form->addRow(QString(), m_qr);
    form->addRow(tr("Pairing code:"), code);
    form->addRow(tr("Paired phones:"), m_phones);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);

    connect(m_start, &QPushButton::clicked, this, &RemoteControlDialog::start);
    connect(m_stop, &QPushButton::clicked, &m_remote, &WindowRemote::stop);
    // The server is looked up at each click because there is none while the remote is stopped. The
    // new code reaches the label through codeChanged or the next tick.
    connect(m_newCode, &QPushButton::clicked, this, [this] {
        if (RemoteServer *server = m_remote.server())
            server->pairing().newCode();
    });
    connect(&m_remote, &WindowRemote::runningChanged, this, &RemoteControlDialog::showRunning);
    connect(&m_remote, &WindowRemote::phonesChanged, this, &RemoteControlDialog::showPhones);
    connect(&m_remote, &WindowRemote::codeChanged, this, &RemoteControlDialog::showCode);
    m_tick.setInterval(TickMs);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        showCode();
        showPhones();
    });
    // The remote may already be running, as closing an earlier dialog does not stop it, so the
    // first state is read from it and not assumed.
    showRunning();
}

// Every address of the computer's is offered: the phone must reach one, and only the user
// knows which network it is on.
void RemoteControlDialog::fillAddresses()
{
    for (const QHostAddress &address : reachableAddresses(QHostAddress::Any))
        m_address->addItem(address.toString(), address.toString());
    // The address used last wins if the computer still has it; findData() gives -1 when it is
    // gone.
    const int last = m_address->findData(QSettings().value(QLatin1StringView(AddressKey)));
    if (last >= 0) {
        m_address->setCurrentIndex(last);
        return;
    }
    // A phone never reaches the computer's own loopback.
    for (int i = 0; i < m_address->count(); ++i) {
        const QHostAddress address(m_address->itemData(i).toString());
        // Takes the first IPv4 address that is not loopback. If there is none, the combo box keeps
        // the entry it made current itself, and an empty list stays at -1, which start() refuses.
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
            m_address->setCurrentIndex(i);
            return;
        }
    }
}

// Shows a message on failure alone. On success the widgets are updated by showRunning(), which is
// connected to runningChanged.
void RemoteControlDialog::start()
{
    if (m_address->currentIndex() < 0) {
        m_message->setText(tr("This computer has no network address a phone could reach."));
        return;
    }
    const QString address = m_address->currentData().toString();
    // Stored before the attempt, so the choice is remembered even when listening fails.
    QSettings().setValue(QLatin1StringView(AddressKey), address);
    QSettings().setValue(QLatin1StringView(PortKey), m_port->value());
    QString error;
    // The cast to quint16 loses nothing, as the spin box is limited to 0 to 65535.
    if (!m_remote.start(QHostAddress(address), quint16(m_port->value()), error))
        m_message->setText(tr("Cannot listen on %1, port %2: %3. Choose another port or "
                              "address.")
                               .arg(address)
                               .arg(m_port->value())
                               .arg(error));
}

// Brings the whole dialog in line with the remote. Address and port are locked while it runs,
// because they are read at the start and a change would have no effect.
void RemoteControlDialog::showRunning()
{
    const bool running = m_remote.isRunning();
    m_address->setEnabled(!running);
    m_port->setEnabled(!running);
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    m_newCode->setEnabled(running);
    if (running) {
        // An earlier failure is cleared here and not in the other branch, so that its text stays
        // readable while the remote is stopped.
        m_message->clear();
        m_url->setText(m_remote.url());
        m_qr->setPixmap(qrPicture(m_remote.url()));
        // The timer runs with the remote, since without a server there are no times to count.
        m_tick.start();
    } else {
        m_url->setText(tr("Not running: press Start"));
        m_qr->clear();
        m_tick.stop();
    }
    m_qr->setVisible(running);
    showCode();
    showPhones();
}

// Called on each tick as well as on codeChanged, because the time left changes without a signal.
// Without a server the code becomes dashes and the time is blank.
void RemoteControlDialog::showCode()
{
    RemoteServer *server = m_remote.server();
    m_code->setText(server ? server->pairing().code() : QStringLiteral("------"));
    m_timeLeft->setText(server ? timeLeftText(server->pairing()) : QString());
}

// The list is made anew only when other phones are paired, so that a Forget button stays
// where it is while the times go on.
void RemoteControlDialog::showPhones()
{
    RemoteServer *server = m_remote.server();
    // A stopped remote counts as having no phones, so the comparison below empties the list.
    const QList<PairingCodes::Device> devices =
        server ? server->pairing().devices() : QList<PairingCodes::Device>();
    QList<int> ids;
    for (const PairingCodes::Device &device : devices)
        ids << device.id;
    // Compares ids in order: with 1 and 2 listed, the same two again leave the rows alone, while 2
    // by itself remakes them. Clearing the tree also deletes the buttons placed in it.
    if (ids != m_listed) {
        m_phones->clear();
        m_listed = ids;
        for (const PairingCodes::Device &device : devices) {
            auto *item = new QTreeWidgetItem(m_phones);
            item->setText(PhoneName, tr("Phone %1").arg(device.id));
            item->setText(PairedFrom, device.address.toString());
            auto *forget = new QPushButton(tr("&Forget"), m_phones);
            forget->setAccessibleName(tr("Forget phone %1").arg(device.id));
            const int id = device.id;
            // Queued: forgetting remakes the list, and the button with it.
            connect(
                forget, &QPushButton::clicked, this,
                [this, id] {
                    // Looked up again, because the call is queued and the remote may have stopped
                    // since the click.
                    if (RemoteServer *running = m_remote.server())
                        running->forgetDevice(id);
                },
                Qt::QueuedConnection);
            m_phones->setItemWidget(item, ForgetColumn, forget);
        }
    }
    // Row and device share an index: either the rows were just made from this list, or the ids
    // matched in the same order.
    for (int row = 0; row < devices.size(); ++row)
        m_phones->topLevelItem(row)->setText(
            LastSeen, devices[row].lastSeen.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
}

} // namespace kez
