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

// The folder that holds the locks: XDG_RUNTIME_DIR when it is the user's own
// with mode 0700, else "kit-runtime" in the user's cache folder, made with
// mode 0700. Empty when neither can be had.
QString runtimeLockFolder();

// Call before the Qt application object exists. Without a usable
// XDG_RUNTIME_DIR (unset, as for root in a plain shell, or not the user's
// own), Qt warns in English on stderr at every start and falls back to
// /tmp/runtime-<user>, which another user can make first. This points the
// variable at the private folder runtimeLockFolder() would use.
void providePrivateRuntimeFolder();

}  // namespace platform
