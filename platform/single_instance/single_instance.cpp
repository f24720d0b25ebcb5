#include "single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

QString runtimeLockFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

std::unique_ptr<SingleInstanceLock> SingleInstanceLock::acquire(const QString& programName)
{
    const QString folder = runtimeLockFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(nullptr));  // no folder: never block a start
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(programName + QStringLiteral(".lock")));
    // QLockFile removes a lock whose owner process is gone, so a crash never blocks.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return nullptr;
        return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(nullptr));  // unwritable folder: do not block
    }
    return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(std::move(lock)));
}

SingleInstanceLock::SingleInstanceLock(std::unique_ptr<QLockFile> lock) : lock_(std::move(lock)) {}

SingleInstanceLock::~SingleInstanceLock() = default;

}  // namespace platform
