// SPDX-License-Identifier: GPL-3.0-or-later
#include "roundfeeder.h"

#include "transfer.h"

#include <algorithm>

namespace kez {

// Alternates two signals: the upload's idle() starts the pause, and the pause's timeout adds the
// next round, until idle() finds none left and closes the upload. The feeder is a child of the
// upload, which deletes it.
void RoundFeeder::feed(Transfer &upload, const QList<QByteArrayList> &laterRounds, int intervalMs)
{
    if (!laterRounds.isEmpty())
        new RoundFeeder(upload, laterRounds, intervalMs);
}

RoundFeeder::RoundFeeder(Transfer &upload, const QList<QByteArrayList> &laterRounds,
                         int intervalMs)
    : QObject(&upload), m_upload(upload), m_rounds(laterRounds), m_intervalMs(intervalMs)
{
    upload.setKeepOpen(true);
    m_sinceRound.start();
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        m_sinceRound.restart();
        m_upload.addLines(m_rounds[m_next++]);
    });
    connect(&upload, &Transfer::idle, this, &RoundFeeder::onIdle);
}

void RoundFeeder::onIdle()
{
    if (m_next == m_rounds.size()) {
        m_upload.close();
        return;
    }
    // With an interval of 500 ms and 180 ms gone since the round began, this waits 320 ms; a
    // slower round gives 0.
    m_pause.start(int(std::max<qint64>(0, m_intervalMs - m_sinceRound.elapsed())));
}

} // namespace kez
