#pragma once
// One running instance per user and program. The lock lives in the user's
// runtime folder; a lock left by a crashed instance does not block.

#include <QString>
#include <memory>

class QLockFile;

namespace platform {

class SingleInstanceLock {
public:
    // Empty when another instance of programName runs for this user.
    static std::unique_ptr<SingleInstanceLock> acquire(const QString& programName);
    ~SingleInstanceLock();

    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

private:
    explicit SingleInstanceLock(std::unique_ptr<QLockFile> lock);
    std::unique_ptr<QLockFile> lock_;
};

// The folder that holds the locks: XDG_RUNTIME_DIR, else a private folder
// of the user's that Qt creates with mode 0700.
QString runtimeLockFolder();

}  // namespace platform
