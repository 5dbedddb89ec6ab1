// SPDX-License-Identifier: GPL-3.0-or-later
#include "backuplock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kez {

// Closing the descriptor gives up the flock() lock; the lock file itself stays in the folder for
// the next run.
BackupLock::~BackupLock()
{
    ::close(m_descriptor);
}

BackupLock::Result BackupLock::take(const QString &gitFolder, int waitMs,
                                    std::unique_ptr<BackupLock> &lock, QString &error)
{
    const QString path = QDir(gitFolder).filePath(QStringLiteral("kezctl-backup.lock"));
    // O_CLOEXEC keeps the descriptor out of programs started from here, which would otherwise go
    // on holding the lock.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return Result::Failed;
    }
    // A command-line run has nothing else to do while it waits.
    const QDeadlineTimer deadline(waitMs);
    // The lock is tried before the deadline is looked at, so a wait of 0 still makes one attempt.
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, as later calls may change errno. A lock held elsewhere and an
        // interrupting signal both lead to another try.
        const int cause = errno;
        if (cause != EWOULDBLOCK && cause != EINTR) {
            error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(cause));
            ::close(descriptor);
            return Result::Failed;
        }
        if (deadline.hasExpired()) {
            ::close(descriptor);
            return Result::Busy;
        }
        QThread::msleep(50);
    }
    lock.reset(new BackupLock(descriptor));
    return Result::Taken;
}

} // namespace kez
