// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transfer.h"

#include <QByteArrayList>

namespace kez {

/// An upload's queue of lines, the same over both links: each command line is sent once the
/// one before it is acknowledged, blank lines are skipped, and an upload that keeps open
/// (live tuning) waits for more lines once every line is acknowledged, until close(). The
/// link's own class writes a line and waits for its acknowledgement.
class LineUpload : public Transfer
{
    Q_OBJECT

public:
    Direction direction() const override { return Direction::Upload; }
    void addLines(const QByteArrayList &lines) override;
    void close() override;

protected:
    /// Where a line stands among those sent.
    enum class LineStart
    {
        First,     ///< the upload's first line
        AfterWait, ///< the first line after waiting for more
        Next,      ///< right after the line before it was acknowledged
    };

    explicit LineUpload(QByteArrayList lines, QObject *parent = nullptr);

    /// Sends the first command line at or after `from`; with none left, waits for more when
    /// the upload keeps open, else completes it.
    void sendFrom(int from);
    /// Sends the line after the one just acknowledged.
    void sendNext() { sendFrom(m_index + 1); }
    /// Every line is acknowledged and the upload waits for more.
    bool isWaitingForMore() const { return m_waitingForMore; }

    /// Writes line `index` (already announced) and starts waiting for its acknowledgement.
    virtual void writeLine(const QByteArray &line, LineStart start) = 0;
    /// Every line is acknowledged and more may come: the link stops its wait.
    virtual void waitForMore() = 0;
    /// Every line is acknowledged and no more will come.
    virtual void complete() = 0;

private:
    QByteArrayList m_lines;
    int m_index = -1;
    int m_next = 0; ///< where an upload that waits for more goes on
    bool m_waitingForMore = false;
    bool m_closing = false;
};

} // namespace kez
