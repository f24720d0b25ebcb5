#pragma once
// An advisory lock on a folder, so that programs sharing the working files
// of one folder take turns. Only someone who may write in the folder can
// take it: a user who may only read the folder can neither make the holders
// wait nor fail.
//
// The lock is flock() on a lock file in the folder, made only while a holder
// has it and removed by the holder when done. It is made with mode 0600,
// widened to the folder's group when the group may write in the folder (two
// teachers of one group take turns), to everyone when everyone may. The
// system lets go of a flock when the holder ends, even by kill -9; the file
// such a holder leaves is taken by the next one and removed.
//
// Where the lock file cannot be ours (a folder we may only read, a lock file
// of another user we may not open, a link or special file in its place),
// the lock is a file named for the folder's device and inode in the user's
// private runtime folder: our own runs still take turns, whoever else uses
// the folder does not wait for us nor we for them.
//
// Locks nest within one process: a second acquire of a folder this process
// holds succeeds at once and lasts until the outer one is gone.

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <utility>

namespace platform {

class FolderLock {
public:
    // Waits up to `wait` while another run holds the folder; empty when it
    // still does. A folder that cannot be opened or locked at all (gone, a
    // file system without locks) gives a lock that holds nothing: the work
    // then goes on and meets the real problem itself. lockFileName is the
    // lock file's name in the folder, a hidden one.
    [[nodiscard]] static std::unique_ptr<FolderLock> acquire(const QString& folder, const QString& lockFileName,
                                                             std::chrono::milliseconds wait);
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    using Key = std::pair<dev_t, ino_t>;  // the folder's device and inode

private:
    explicit FolderLock(std::optional<Key> key)
        : key_(key)
    {
    }
    std::optional<Key> key_;  // empty: holds nothing
};

}  // namespace platform
