#include "single_instance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Only a folder of our own that nobody else may enter can hold the lock:
// anyone who could write there could take or remove it.
bool isPrivateFolderOfOurs(const QString& folder)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(folder).constData(), &entry) == 0 && S_ISDIR(entry.st_mode)
        && entry.st_uid == ::geteuid() && (entry.st_mode & 077) == 0;
}

// Under the user's cache folder, made with mode 0700; an existing one of
// ours with wider permissions is narrowed.
QString privateFallbackFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return {};
    const QString folder = QDir(cache).filePath(QStringLiteral("kit-runtime"));
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat entry {};
    if (::lstat(native.constData(), &entry) == 0 && S_ISDIR(entry.st_mode) && entry.st_uid == ::geteuid()
        && (entry.st_mode & 077) != 0)
        ::chmod(native.constData(), 0700);
    return isPrivateFolderOfOurs(folder) ? folder : QString();
}

// QLockFile writes its holder into the file just after creating it; a
// program killed in between leaves a file with no holder in it, which
// QLockFile never counts as stale. Older than a few seconds, nobody is still
// writing it.
bool isLockWithoutHolder(const QLockFile& lock, const QString& path)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return false;
    const QFileInfo file(path);
    return file.exists() && file.lastModified().secsTo(QDateTime::currentDateTime()) > 5;
}

}  // namespace

QString runtimeLockFolder()
{
    // Checked here rather than by QStandardPaths, which, without the
    // variable, would use /tmp/runtime-<user>: another user can make that
    // first, and then no lock could be taken at all.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolderOfOurs(runtime))
        return runtime;
    return privateFallbackFolder();
}

void providePrivateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolderOfOurs(runtime))
        return;
    const QString fallback = privateFallbackFolder();
    if (!fallback.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(fallback));
}

std::unique_ptr<SingleInstanceLock> SingleInstanceLock::acquire(const QString& programName)
{
    const QString folder = runtimeLockFolder();
    if (folder.isEmpty())
        return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(nullptr));  // no folder: never block a start
    const QString path = QDir(folder).filePath(programName + QStringLiteral(".lock"));
    auto lock = std::make_unique<QLockFile>(path);
    // QLockFile removes a lock whose owner process is gone, so a crash never blocks.
    lock->setStaleLockTime(0);
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError && isLockWithoutHolder(*lock, path))
        locked = lock->removeStaleLockFile() && lock->tryLock(0);
    if (!locked) {
        if (lock->error() == QLockFile::LockFailedError)
            return nullptr;
        return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(nullptr));  // unwritable folder: do not block
    }
    return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(std::move(lock)));
}

SingleInstanceLock::SingleInstanceLock(std::unique_ptr<QLockFile> lock)
    : lock_(std::move(lock))
{
}

SingleInstanceLock::~SingleInstanceLock() = default;

}  // namespace platform
