// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace kezctl {

/// Turns SIGINT and SIGTERM into a Qt signal on the event loop, so that a transfer can be
/// ended cleanly rather than the process being killed mid-way. One instance at a time.
class InterruptWatcher : public QObject
{
    Q_OBJECT

public:
    explicit InterruptWatcher(QObject *parent = nullptr);
    ~InterruptWatcher() override;

    /// The signal that arrived, 0 while none has.
    int signalNumber() const { return m_signal; }

signals:
    void interrupted(int signalNumber);

private:
    void onReadable();

    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    int m_signal = 0;
};

} // namespace kezctl
