// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

namespace kez {

class Transfer;

/// Sends rounds of lines on one upload, each round begun at least `intervalMs` after the one
/// before and only once the unit acknowledged every line of it: a level raised in steps
/// reaches the unit at the pace of its steps. The upload is made with the first round; the
/// feeder keeps it open for the others and closes it after the last. It belongs to the
/// upload.
class RoundFeeder : public QObject
{
    Q_OBJECT

public:
    /// Feeds `laterRounds` to `upload`, which holds the first round; call before it starts.
    static void feed(Transfer &upload, const QList<QByteArrayList> &laterRounds, int intervalMs);

private:
    RoundFeeder(Transfer &upload, const QList<QByteArrayList> &laterRounds, int intervalMs);
    void onIdle();

    Transfer &m_upload;
    QList<QByteArrayList> m_rounds;
    qsizetype m_next = 0;
    int m_intervalMs;
    QElapsedTimer m_sinceRound;
    QTimer m_pause;
};

} // namespace kez
