// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace kez {

/// The lock that makes backups of one folder run one at a time, so that each commit holds
/// only its own run's files. It is a lock file inside the repository's git folder, held
/// with flock(): the system releases it when the process ends, however it ends.
class BackupLock
{
public:
    enum class Result
    {
        Taken,
        Busy,   ///< another run held it for the whole wait
        Failed, ///< the lock file cannot be opened; `error` says why
    };

    ~BackupLock();
    Q_DISABLE_COPY_MOVE(BackupLock)

    /// Takes the lock of the repository whose git folder is `gitFolder`, waiting up to
    /// `waitMs` for a run that holds it.
    static Result take(const QString &gitFolder, int waitMs, std::unique_ptr<BackupLock> &lock,
                       QString &error);

private:
    explicit BackupLock(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};

} // namespace kez
