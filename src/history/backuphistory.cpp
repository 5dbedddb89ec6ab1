// SPDX-License-Identifier: GPL-3.0-or-later
#include "backuphistory.h"

#include <git2.h>

#include <QDir>
#include <QFileInfo>

namespace kez {

namespace {

/// libgit2 is initialised once for the program.
void initialiseLibrary()
{
    // A static local is initialised on the first call only, even with several threads.
    // openExisting() and probe() call this before any other libgit2 function, and open() gets
    // there through probe().
    static const int initialised = git_libgit2_init();
    Q_UNUSED(initialised);
}

// Call this straight after the libgit2 call that failed: a later call may replace the stored
// error.
QString lastError(const QString &what)
{
    const git_error *error = git_error_last();
    return what + QStringLiteral(": ") +
           (error && error->message ? QString::fromUtf8(error->message)
                                    : QStringLiteral("unknown error"));
}

// Frees a libgit2 object on every way out of a function. The address of `pointer` is handed to
// libgit2 as the place for its result; when the call fails and leaves it null, nothing is freed.
// Do not copy one, as both copies would free the same object.
template<typename T, void (*Free)(T *)> struct Owned
{
    T *pointer = nullptr;
    ~Owned()
    {
        if (pointer)
            Free(pointer);
    }
};

// commit() and versions() both shorten their ids here, so the id reported for a new commit is the
// one listed later.
QString shortId(const git_oid *id)
{
    // One byte more than the hexadecimal digits, for the terminating null.
    char text[GIT_OID_HEXSZ + 1];
    git_oid_tostr(text, sizeof text, id);
    return QString::fromLatin1(text).left(7);
}

/// The blob id of `path` in a commit's tree; false when the commit does not hold it.
bool blobOf(git_commit *commit, const QByteArray &path, git_oid &id)
{
    Owned<git_tree, git_tree_free> tree;
    if (git_commit_tree(&tree.pointer, commit) != 0)
        return false;
    Owned<git_tree_entry, git_tree_entry_free> entry;
    if (git_tree_entry_bypath(&entry.pointer, tree.pointer, path.constData()) != 0)
        return false;
    // The id belongs to the entry, which is freed on return, so it is copied out. On the failures
    // above `id` is left untouched.
    git_oid_cpy(&id, git_tree_entry_id(entry.pointer));
    return true;
}

/// Whether the repository at `path`, opened afresh so that nothing comes from this
/// process's caches, has HEAD at `expected` and can read that commit and its tree; else
/// says what is wrong in `problem`.
bool headReads(const QByteArray &path, const git_oid &expected, QString &problem)
{
    Owned<git_repository, git_repository_free> repository;
    if (git_repository_open_ext(&repository.pointer, path.constData(),
                                GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0) {
        problem = lastError(QStringLiteral("the repository"));
        return false;
    }
    git_oid head;
    if (git_reference_name_to_id(&head, repository.pointer, "HEAD") != 0) {
        problem = lastError(QStringLiteral("HEAD"));
        return false;
    }
    if (!git_oid_equal(&head, &expected)) {
        problem = QStringLiteral("HEAD names %1, not the new commit %2")
                      .arg(shortId(&head), shortId(&expected));
        return false;
    }
    Owned<git_commit, git_commit_free> commit;
    Owned<git_tree, git_tree_free> tree;
    // The lookups run in order, each needing the one before. They read the commit and its top
    // tree, not the files below it.
    if (git_commit_lookup(&commit.pointer, repository.pointer, &head) != 0 ||
        git_commit_tree(&tree.pointer, commit.pointer) != 0) {
        problem = lastError(shortId(&head));
        return false;
    }
    return true;
}

QString notWritten(const QString &problem)
{
    return QStringLiteral("history: the commit was not written (%1)").arg(problem);
}

} // namespace

BackupHistory::BackupHistory(git_repository *repository) : m_repository(repository) {}

// The object owns the handle from construction on; with copying and moving disabled it is freed
// exactly once.
BackupHistory::~BackupHistory()
{
    git_repository_free(m_repository);
}

std::unique_ptr<BackupHistory> BackupHistory::openExisting(const QString &folder, QString &error)
{
    initialiseLibrary();
    git_repository *repository = nullptr;
    // Without the no-search flag libgit2 would try the parent folders too, and a backup folder
    // inside another repository would be taken for part of that one.
    if (git_repository_open_ext(&repository, QFile::encodeName(folder).constData(),
                                GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0) {
        error = lastError(folder);
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    return std::unique_ptr<BackupHistory>(new BackupHistory(repository));
}

std::optional<bool> BackupHistory::probe(const QString &folder, QString &error)
{
    initialiseLibrary();
    git_repository *repository = nullptr;
    if (git_repository_open_ext(&repository, QFile::encodeName(folder).constData(),
                                GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) == 0) {
        // The handle served only to answer the question; openExisting() opens its own.
        git_repository_free(repository);
        return true;
    }
    // libgit2 would take a ".git" file for a broken link to a repository elsewhere.
    const QString dotGit = QDir(folder).filePath(QStringLiteral(".git"));
    // A ".git" that is a folder but cannot be opened passes this test and counts as no repository,
    // which leaves it to git_repository_init() in open().
    if (QFileInfo(dotGit).exists() && !QFileInfo(dotGit).isDir()) {
        error = QStringLiteral("%1 is not a git repository").arg(QDir::cleanPath(dotGit));
        return std::nullopt;
    }
    return false;
}

std::unique_ptr<BackupHistory> BackupHistory::open(const QString &folder, QString &error)
{
    // Three answers: nothing means stop, with `error` already set by probe(); true opens what is
    // there; false goes on to make a repository.
    const std::optional<bool> existing = probe(folder, error);
    if (!existing)
        return nullptr;
    if (*existing)
        return openExisting(folder, error);
    git_repository *repository = nullptr;
    // The final 0 asks for a repository that is not bare: the files stay in `folder` and git's own
    // data goes into ".git" below it.
    if (git_repository_init(&repository, QFile::encodeName(folder).constData(), 0) != 0) {
        error = lastError(folder);
        return nullptr;
    }
    return std::unique_ptr<BackupHistory>(new BackupHistory(repository));
}

QString BackupHistory::gitFolder() const
{
    return QFile::decodeName(git_repository_path(m_repository));
}

bool BackupHistory::commit(const QStringList &files, const QString &message, QString &commitId,
                           QString &error)
{
    // Cleared first, because success alone does not mean a commit was made: a caller tells the two
    // apart by whether this is empty.
    commitId.clear();
    Owned<git_index, git_index_free> index;
    if (git_repository_index(&index.pointer, m_repository) != 0) {
        error = notWritten(lastError(QStringLiteral("index")));
        return false;
    }
    // The commit is the last one with `files` as they are now, and nothing else: a run
    // whose commit failed may have left its files staged in the index.
    Owned<git_commit, git_commit_free> parent;
    git_oid headId;
    // In a new repository HEAD names a branch without commits, so this lookup fails; the commit
    // then starts from an empty index and gets no parent.
    const bool hasHead = git_reference_name_to_id(&headId, m_repository, "HEAD") == 0;
    if (hasHead) {
        Owned<git_tree, git_tree_free> headTree;
        if (git_commit_lookup(&parent.pointer, m_repository, &headId) != 0 ||
            git_commit_tree(&headTree.pointer, parent.pointer) != 0 ||
            git_index_read_tree(index.pointer, headTree.pointer) != 0) {
            error = notWritten(lastError(QStringLiteral("HEAD")));
            return false;
        }
    } else if (git_index_clear(index.pointer) != 0) {
        error = notWritten(lastError(QStringLiteral("index")));
        return false;
    }
    // Names are relative to the repository's folder. A file that cannot be read fails the whole
    // commit; the index on disk has not been rewritten at that point.
    for (const QString &file : files) {
        if (git_index_add_bypath(index.pointer, QFile::encodeName(file).constData()) != 0) {
            error = notWritten(lastError(file));
            return false;
        }
    }
    git_oid treeId;
    // The first call saves the index to disk, the second stores its contents as a tree and gives
    // the id that the next step compares.
    if (git_index_write(index.pointer) != 0 || git_index_write_tree(&treeId, index.pointer) != 0) {
        error = notWritten(lastError(QStringLiteral("index")));
        return false;
    }
    // A tree's id is computed from its contents, so equal ids mean that every file is as the last
    // commit holds it.
    if (hasHead && git_oid_equal(git_commit_tree_id(parent.pointer), &treeId))
        return true; // nothing changed: no commit
    Owned<git_tree, git_tree_free> tree;
    Owned<git_signature, git_signature_free> signature;
    if (git_tree_lookup(&tree.pointer, m_repository, &treeId) != 0 ||
        git_signature_now(&signature.pointer, "kezctl", "kezctl@localhost") != 0) {
        error = notWritten(lastError(QStringLiteral("commit")));
        return false;
    }
    git_oid newId;
    // For a first commit this holds a null pointer, which is not read because the count passed
    // below is 0.
    const git_commit *parents[] = {parent.pointer};
    // Naming "HEAD" moves the current branch to the new commit. libgit2 requires the first parent
    // to be the branch's tip, which it is, as `parent` was looked up from HEAD.
    if (git_commit_create(&newId, m_repository, "HEAD", signature.pointer, signature.pointer,
                          nullptr, message.toUtf8().constData(), tree.pointer, hasHead ? 1 : 0,
                          parents) != 0) {
        error = notWritten(lastError(QStringLiteral("commit")));
        return false;
    }
    // A commit object that a full disk cut short can still be reported as written.
    QString problem;
    if (!headReads(git_repository_path(m_repository), newId, problem)) {
        error = notWritten(problem);
        return false;
    }
    commitId = shortId(&newId);
    return true;
}

QList<BackupHistory::Version> BackupHistory::versions(const QString &file, QString &error) const
{
    QList<Version> found;
    Owned<git_revwalk, git_revwalk_free> walk;
    // A repository without commits has no head to start from, so it ends here with `error` set and
    // an empty list.
    if (git_revwalk_new(&walk.pointer, m_repository) != 0 ||
        git_revwalk_push_head(walk.pointer) != 0) {
        error = lastError(QStringLiteral("history"));
        return found;
    }
    git_revwalk_sorting(walk.pointer, GIT_SORT_TIME);
    const QByteArray path = QFile::encodeName(file);
    git_oid id;
    while (git_revwalk_next(&id, walk.pointer) == 0) {
        Owned<git_commit, git_commit_free> commit;
        if (git_commit_lookup(&commit.pointer, m_repository, &id) != 0)
            continue;
        git_oid blob;
        // A commit that does not hold the file gives no version, so one that deletes it is not
        // listed.
        if (!blobOf(commit.pointer, path, blob))
            continue;
        // A version is a commit whose file differs from its parent's.
        bool changed = true;
        Owned<git_commit, git_commit_free> parent;
        // Only the first parent is compared. A commit without parents keeps `changed` true, so the
        // file's first appearance counts as a version.
        if (git_commit_parentcount(commit.pointer) > 0 &&
            git_commit_parent(&parent.pointer, commit.pointer, 0) == 0) {
            git_oid before;
            // When the parent lacks the file, the first half is already true and `before`, then
            // unset, is not read.
            changed = !blobOf(parent.pointer, path, before) || !git_oid_equal(&before, &blob);
        }
        if (!changed)
            continue;
        const git_time_t seconds = git_commit_time(commit.pointer);
        found.append({QDateTime::fromSecsSinceEpoch(seconds), shortId(&id),
                      QString::fromUtf8(git_commit_summary(commit.pointer))});
    }
    return found;
}

bool BackupHistory::show(const QString &revision, const QString &file, QByteArray &contents,
                         QString &error) const
{
    // This is git's own "revision:path" notation, for example "HEAD~1:" followed by the file name.
    const QByteArray versionOfFile = revision.toUtf8() + ':' + QFile::encodeName(file);
    Owned<git_object, git_object_free> object;
    // The type is checked because the notation can also name a folder, which gives a tree; the
    // cast below is valid for a blob only.
    if (git_revparse_single(&object.pointer, m_repository, versionOfFile.constData()) != 0 ||
        git_object_type(object.pointer) != GIT_OBJECT_BLOB) {
        error = QStringLiteral("no version %1 of %2").arg(revision, file);
        return false;
    }
    const auto *blob = reinterpret_cast<const git_blob *>(object.pointer);
    // The bytes belong to the blob, which is freed on return, so QByteArray takes a copy.
    contents = QByteArray(static_cast<const char *>(git_blob_rawcontent(blob)),
                          qsizetype(git_blob_rawsize(blob)));
    return true;
}

} // namespace kez
