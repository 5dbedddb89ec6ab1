// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configdocument.h"

#include "config/configmodel.h"
#include "config/loudnessramp.h"
#include "link/transfer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace kez {

/// Live tuning: a connected unit follows the open configuration as it is edited. Whenever
/// the document changes, the lines that make the unit hold it are sent on a link that stays
/// open, one acknowledged line at a time. What is sent is worked out when it is sent, from
/// what the unit has acknowledged, so only the newest value of a setting goes; a new batch
/// starts at most every ThrottleMs, and the last change is always sent. A big raise goes up
/// one LoudnessRamp round a batch; DHCP and the addresses are never sent, since changing
/// them can cut the link being tuned over.
class LiveSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int ThrottleMs = LoudnessRamp::IntervalMs;
    /// How long a line sent live may wait for its acknowledgement before live tuning ends.
    static constexpr int AnswerMs = 5000;

    /// `link` is an upload without lines to the unit named `unitName`, which holds
    /// `unitHolds`.
    LiveSession(ConfigDocument &document, std::unique_ptr<Transfer> link,
                const ConfigModel &unitHolds, const QString &unitName, QObject *parent = nullptr);
    ~LiveSession() override;

    /// Opens the link and sends what differs already.
    void start();
    /// Ends at once: what the unit acknowledged counts, nothing more is sent.
    void stop();
    /// Whether lines are in flight or changes wait to be sent.
    bool isSending() const;
    /// Whether a difference is sent live: DHCP and the addresses never are.
    static bool sendsLive(const SettingDifference &difference);
    /// What the unit holds, by the lines it acknowledged.
    const ConfigModel &unitModel() const { return m_unit; }
    /// Sends what the document holds and the unit does not, when the link is free.
    void sendChanges();

signals:
    /// "Live: 127.0.0.1:2323, up to date", "Live: sending 3 changes".
    void statusChanged(const QString &status);
    /// Live tuning is over; `failure` says why when the link failed, and which settings the
    /// unit may not hold; empty when it was stopped.
    void ended(const QString &failure);

private:
    /// What the unit is to follow: the document, less a text being typed and less the
    /// network settings, which stay as the unit holds them.
    ConfigModel wanted() const;
    /// Whether the document's network settings differ from the unit's.
    bool holdsNetworkBack() const;
    void markUnitSaved();
    void sendWhenDue();
    void showStatus();
    void onFinished();

    ConfigDocument &m_document;
    std::unique_ptr<Transfer> m_link;
    ConfigModel m_unit;
    QString m_unitName;
    bool m_inFlight = true; ///< the link is opening or lines wait for acknowledgement
    QElapsedTimer m_sinceBatch;
    QTimer m_throttle;
    LoudnessRamp m_ramp;
};

} // namespace kez
