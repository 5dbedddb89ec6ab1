// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct git_repository;

namespace kez {

/// The history of a backup folder, kept in git (through libgit2): every run that changed a
/// file is a commit, so nothing a unit once held is lost.
class BackupHistory
{
public:
    struct Version
    {
        QDateTime when;
        QString commit;  ///< abbreviated, as git shows it
        QString summary; ///< the commit message's first line
    };

    ~BackupHistory();
    Q_DISABLE_COPY_MOVE(BackupHistory)

    /// Opens the repository of `folder`, making it one when it is not; false with `error`
    /// when neither can be done.
    static std::unique_ptr<BackupHistory> open(const QString &folder, QString &error);
    /// Opens an existing repository only.
    static std::unique_ptr<BackupHistory> openExisting(const QString &folder, QString &error);
    /// Whether open() would find a repository in `folder` (true) or make one (false),
    /// found by looking only; nothing, with `error`, when it would do neither.
    static std::optional<bool> probe(const QString &folder, QString &error);

    /// The repository's git folder ("DIR/.git/").
    QString gitFolder() const;

    /// Commits `files` (names inside the folder) as they are now, with `message`, every
    /// other file as the last commit holds it (whatever an earlier run left staged); makes
    /// no commit when none of them changed since the last one. `commitId` is the new commit,
    /// abbreviated as versions() gives it, or empty when none was made.
    bool commit(const QStringList &files, const QString &message, QString &commitId,
                QString &error);
    /// The commits that changed `file`, newest first.
    QList<Version> versions(const QString &file, QString &error) const;
    /// `file` as version `revision` holds it (HEAD, HEAD~1, a commit); false with `error`
    /// when there is no such version.
    bool show(const QString &revision, const QString &file, QByteArray &contents,
              QString &error) const;

private:
    explicit BackupHistory(git_repository *repository);

    git_repository *m_repository;
};

} // namespace kez
