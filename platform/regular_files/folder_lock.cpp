#include "folder_lock.h"

#include "platform/single_instance/single_instance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

struct Held {
    int fd;
    QByteArray path;  // the lock file, removed when the last holder is gone
    int holders;
};

// Folders this process holds. The program does its file work on one thread.
std::map<FolderLock::Key, Held>& heldFolders()
{
    static std::map<FolderLock::Key, Held> held;
    return held;
}

enum class Outcome {
    Held,
    Busy,
    Unusable,  // cannot be ours at all
};

struct Attempt {
    Outcome outcome;
    int fd = -1;
};

bool sameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opening the file is what taking the lock needs, so only those who may
// write in the folder may open it: its group when the group may write
// there (and owns the file), everyone when everyone may.
mode_t lockFileMode(const struct stat& folder, gid_t fileGroup)
{
    mode_t mode = S_IRUSR | S_IWUSR;
    if ((folder.st_mode & S_IWGRP) && fileGroup == folder.st_gid)
        mode |= S_IRGRP | S_IWGRP;
    if (folder.st_mode & S_IWOTH)
        mode |= S_IROTH | S_IWOTH;
    return mode;
}

// Best effort: where the file system keeps no owners (FAT) or we are not of
// the folder's group, the file stays 0600, which only keeps other users'
// runs from taking turns with ours.
void shareWithFolderWriters(int fd, const struct stat& folder)
{
    [[maybe_unused]] const int regrouped = ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
    struct stat file {};
    if (::fstat(fd, &file) == 0) {
        [[maybe_unused]] const int widened = ::fchmod(fd, lockFileMode(folder, file.st_gid));
    }
}

// One try at flock() on the lock file at path, made when absent. A link, a
// special file or a file we may not open is Unusable. folder: whose
// writers may share a file we make; null for a private one.
Attempt tryLockFile(const QByteArray& path, const struct stat* folder)
{
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // The holder before us may remove the file between our open and our
    // lock; then we open again.
    for (int round = 0; round < 100; ++round) {
        bool created = true;
        int fd = ::open(path.constData(), kFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = ::open(path.constData(), kFlags);
        }
        if (fd < 0) {
            if (errno == ENOENT && !created)
                continue;  // removed since our create found it
            return {Outcome::Unusable};
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return {Outcome::Unusable};
        }
        if (created && folder)
            shareWithFolderWriters(fd, *folder);
        int locked = 0;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const bool busy = errno == EWOULDBLOCK;
            if (created && !busy)
                ::unlink(path.constData());
            ::close(fd);
            return {busy ? Outcome::Busy : Outcome::Unusable};
        }
        struct stat named {};
        if (::lstat(path.constData(), &named) == 0 && sameEntry(named, opened))
            return {Outcome::Held, fd};
        ::close(fd);
    }
    return {Outcome::Busy};
}

// In the user's private runtime folder, named for the folder; empty when
// there is no such folder.
QByteArray privateLockPath(const QString& lockFileName, const FolderLock::Key& key)
{
    const QString runtime = runtimeLockFolder();
    if (runtime.isEmpty())
        return {};
    QString name = lockFileName;
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return QFile::encodeName(
        QDir(runtime).filePath(QStringLiteral("%1-%2-%3").arg(name).arg(quint64(key.first)).arg(quint64(key.second))));
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::acquire(const QString& folder, const QString& lockFileName,
                                                std::chrono::milliseconds wait)
{
    const auto holdsNothing = [] { return std::unique_ptr<FolderLock>(new FolderLock(std::nullopt)); };
    struct stat folderEntry {};
    if (::stat(QFile::encodeName(folder).constData(), &folderEntry) != 0 || !S_ISDIR(folderEntry.st_mode))
        return holdsNothing();
    const Key key{folderEntry.st_dev, folderEntry.st_ino};
    auto& held = heldFolders();
    if (auto found = held.find(key); found != held.end()) {
        ++found->second.holders;
        return std::unique_ptr<FolderLock>(new FolderLock(key));
    }

    const QByteArray inFolder = QFile::encodeName(QDir(folder).filePath(lockFileName));
    std::optional<QByteArray> privatePath;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        QByteArray path = inFolder;
        Attempt attempt = tryLockFile(path, &folderEntry);
        if (attempt.outcome == Outcome::Unusable) {
            if (!privatePath)
                privatePath = privateLockPath(lockFileName, key);
            path = *privatePath;
            attempt = path.isEmpty() ? Attempt{Outcome::Unusable} : tryLockFile(path, nullptr);
        }
        if (attempt.outcome == Outcome::Held) {
            held.emplace(key, Held{attempt.fd, path, 1});
            return std::unique_ptr<FolderLock>(new FolderLock(key));
        }
        if (attempt.outcome == Outcome::Unusable)
            return holdsNothing();
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FolderLock::~FolderLock()
{
    if (!key_)
        return;
    auto& held = heldFolders();
    const auto found = held.find(*key_);
    if (found == held.end() || --found->second.holders > 0)
        return;
    const Held& lock = found->second;
    // Removed while still locked, so a run that opened it meanwhile sees, once
    // it has the lock, that the name is gone and opens afresh. Only our own
    // file: someone who may write in the folder may have put another there.
    struct stat opened {
    }, named{};
    if (::fstat(lock.fd, &opened) == 0 && ::lstat(lock.path.constData(), &named) == 0 && sameEntry(opened, named))
        ::unlink(lock.path.constData());
    ::close(lock.fd);  // closing lets the lock go
    held.erase(found);
}

}  // namespace platform
