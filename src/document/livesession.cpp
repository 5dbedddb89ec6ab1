// SPDX-License-Identifier: GPL-3.0-or-later
#include "livesession.h"

#include "config/counted.h"

#include "config/changelines.h"
#include "config/configdiff.h"
#include "link/transferreport.h"

namespace kez {

LiveSession::LiveSession(ConfigDocument &document, std::unique_ptr<Transfer> link,
                         const ConfigModel &unitHolds, const QString &unitName, QObject *parent)
    : QObject(parent), m_document(document), m_link(std::move(link)), m_unit(unitHolds),
      m_unitName(unitName)
{
    m_link->setKeepOpen(true);
    // Every change of the document, and a held edit let go, may leave more to send.
    connect(&m_document, &ConfigDocument::changed, this, &LiveSession::sendChanges);
    connect(&m_document, &ConfigDocument::edited, this, &LiveSession::sendChanges);
    m_throttle.setSingleShot(true);
    connect(&m_throttle, &QTimer::timeout, this, &LiveSession::sendWhenDue);
    connect(m_link.get(), &Transfer::lineAcknowledged, this, [this](const QByteArray &line) {
        applyUnitCommand(m_unit, line);
        markUnitSaved();
    });
    markUnitSaved();
    connect(m_link.get(), &Transfer::idle, this, [this] {
        m_inFlight = false;
        sendWhenDue();
    });
    connect(m_link.get(), &Transfer::finished, this, &LiveSession::onFinished);
}

LiveSession::~LiveSession()
{
    if (m_link && m_link->outcome() == Transfer::Outcome::Running) {
        m_link->blockSignals(true);
        m_link->cancel();
    }
}

void LiveSession::start()
{
    showStatus();
    m_link->start();
}

void LiveSession::stop()
{
    m_throttle.stop();
    m_link->cancel();
}

ConfigModel LiveSession::wanted() const
{
    ConfigModel model = m_document.settledModel();
    NetworkSettings &network = model.network;
    network.dhcpEnabled = m_unit.network.dhcpEnabled;
    network.ipText = m_unit.network.ipText;
    network.netmaskText = m_unit.network.netmaskText;
    network.gatewayText = m_unit.network.gatewayText;
    return model;
}

bool LiveSession::sendsLive(const SettingDifference &difference)
{
    switch (difference.field) {
    case SettingField::Dhcp:
    case SettingField::Address:
    case SettingField::Netmask:
    case SettingField::Gateway:
        return false; // the fields wanted() keeps as the unit holds them
    default:
        return true;
    }
}

bool LiveSession::holdsNetworkBack() const
{
    const NetworkSettings &mine = m_document.settledModel().network;
    const NetworkSettings &unit = m_unit.network;
    if (mine.dhcpEnabled != unit.dhcpEnabled)
        return true;
    // With DHCP on, the addresses are not written, so they cannot differ on the unit.
    return !mine.dhcpEnabled &&
           (mine.ipText != unit.ipText || mine.netmaskText != unit.netmaskText ||
            mine.gatewayText != unit.gatewayText);
}

// A configuration that came from the unit is saved where the unit holds it: the title's "*"
// then marks what the unit does not hold yet, or is not sent while live.
void LiveSession::markUnitSaved()
{
    if (m_document.filePath().isEmpty() && m_document.name() == m_unitName)
        m_document.markUnitHolds(m_unitName, m_unit);
}

bool LiveSession::isSending() const
{
    return m_inFlight || !changeLines(m_unit, wanted()).isEmpty();
}

void LiveSession::sendChanges()
{
    if (m_inFlight)
        showStatus(); // the status never says "up to date" while a change waits
    else
        sendWhenDue();
}

void LiveSession::sendWhenDue()
{
    if (m_inFlight || m_link->outcome() != Transfer::Outcome::Running)
        return;
    // The ramp takes each round it works out as sent: a round worked out but held back
    // would make it forget that a zone's volume was cut for a change, and cut it again.
    const qint64 sinceBatch = m_sinceBatch.isValid() ? m_sinceBatch.elapsed() : ThrottleMs;
    if (sinceBatch < ThrottleMs && !changeLines(m_unit, wanted()).isEmpty()) {
        if (!m_throttle.isActive())
            m_throttle.start(int(ThrottleMs - sinceBatch));
        showStatus();
        return;
    }
    const QByteArrayList lines = changeLines(m_unit, m_ramp.nextRound(m_unit, wanted()));
    if (lines.isEmpty()) {
        showStatus();
        return;
    }
    m_inFlight = true;
    m_sinceBatch.start();
    showStatus();
    m_link->addLines(lines);
}

void LiveSession::showStatus()
{
    const qsizetype waiting = changeSteps(m_unit, wanted()).size();
    QString status;
    if (!m_ramp.rising().isEmpty()) {
        const LoudnessRamp::Rising &first = m_ramp.rising().front();
        status = tr("Live: raising %1 to %2 dB").arg(first.setting).arg(first.targetDb);
    } else if (waiting == 0 && !m_inFlight) {
        status = tr("Live: %1, up to date").arg(m_unitName);
    } else if (waiting == 0) {
        status = tr("Live: %1, connecting").arg(m_unitName);
    } else {
        status = tr("Live: sending %1")
                     .arg(counted(waiting, QStringLiteral("change"), QStringLiteral("changes")));
    }
    if (holdsNetworkBack())
        status += tr("; network changes not sent");
    emit statusChanged(status);
}

void LiveSession::onFinished()
{
    m_throttle.stop();
    if (m_link->outcome() == Transfer::Outcome::Completed ||
        m_link->outcome() == Transfer::Outcome::Cancelled) {
        emit ended({});
        return;
    }
    QString failure = tr("Live tuning with %1 ended: %2.").arg(m_unitName, failureReason(*m_link));
    QStringList settings;
    for (const SettingDifference &difference : compareConfigurations(m_unit, wanted()))
        settings << difference.setting();
    settings.removeDuplicates();
    if (!settings.isEmpty())
        failure += u' ' + tr("The unit may not hold: %1.").arg(settings.join(QStringLiteral(", ")));
    failure += u' ' + tr("Every edit is kept in the window.");
    failure += u' ' + tr("Press Ctrl+L to go live again.");
    emit ended(failure);
}

} // namespace kez
