#include "folder_lock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

struct Held {
    int fd;
    int holders;
};

// Folders this process holds, by canonical path. The program does its file
// work on one thread.
std::map<QString, Held>& heldFolders()
{
    static std::map<QString, Held> held;
    return held;
}

QString keyFor(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical;
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::acquire(const QString& folder, std::chrono::milliseconds wait)
{
    const QString key = keyFor(folder);
    if (key.isEmpty())
        return std::unique_ptr<FolderLock>(new FolderLock(QString()));
    auto& held = heldFolders();
    if (auto found = held.find(key); found != held.end()) {
        ++found->second.holders;
        return std::unique_ptr<FolderLock>(new FolderLock(key));
    }

    const int fd = ::open(QFile::encodeName(key).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unique_ptr<FolderLock>(new FolderLock(QString()));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            ::close(fd);
            return std::unique_ptr<FolderLock>(new FolderLock(QString()));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    held.emplace(key, Held{fd, 1});
    return std::unique_ptr<FolderLock>(new FolderLock(key));
}

FolderLock::~FolderLock()
{
    if (key_.isEmpty())
        return;
    auto& held = heldFolders();
    const auto found = held.find(key_);
    if (found == held.end() || --found->second.holders > 0)
        return;
    ::close(found->second.fd);  // closing lets the lock go
    held.erase(found);
}

}  // namespace platform
