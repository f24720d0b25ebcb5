#pragma once
// An advisory lock on a folder, so that programs sharing the working files
// of one folder take turns. The lock is flock() on the folder itself: no
// file is made, and the system lets go of it when the holder ends, even by
// kill -9, so a lock is never left behind.
//
// Locks nest within one process: a second acquire of a folder this process
// holds succeeds at once and lasts until the outer one is gone.

#include <QString>

#include <chrono>
#include <memory>

namespace platform {

class FolderLock {
public:
    // Waits up to `wait` while another process holds the folder; empty when
    // it still does. A folder that cannot be opened or locked at all (gone,
    // a file system without locks) gives a lock that holds nothing: the work
    // then goes on and meets the real problem itself.
    [[nodiscard]] static std::unique_ptr<FolderLock> acquire(const QString& folder, std::chrono::milliseconds wait);
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(QString key)
        : key_(std::move(key))
    {
    }
    QString key_;  // empty: holds nothing
};

}  // namespace platform
