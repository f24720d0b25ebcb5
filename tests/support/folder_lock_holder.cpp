// Holds a data folder for the tests, as another program would, until its
// standard input ends:
//
//   kit_test_folder_lock_holder lock FOLDER
//       takes the lock of the working files as a window's run does (no
//       waiting) and says "held", or says "busy" and ends;
//   kit_test_folder_lock_holder grab FOLDER
//       does what a user who wants others to wait can: flock() on the folder
//       and on every entry in it that opens, again and again, so that a
//       lock file made later is tried too; says "grabbing N" after the first
//       round, N being the locks it holds.

#include "sheetwork/worksheet_files/print_buffer.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// True once standard input has ended, after waiting up to `ms` for it.
bool inputEnded(int ms)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, ms) <= 0)
        return false;
    char byte;
    return ::read(STDIN_FILENO, &byte, 1) <= 0;
}

struct Grabbed {
    int fd;
    ino_t inode;
};

// flock() on path when it opens for reading; -1 otherwise.
int grab(const std::string& path, int extraFlags)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | extraFlags);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void grabRound(const std::string& folder, std::map<std::string, Grabbed>& held)
{
    if (!held.count(".")) {
        if (const int fd = grab(folder, O_DIRECTORY); fd >= 0)
            held["."] = {fd, 0};
    }
    DIR* entries = ::opendir(folder.c_str());
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat now {};
        if (::lstat(path.c_str(), &now) != 0)
            continue;
        if (auto found = held.find(name); found != held.end()) {
            if (found->second.inode == now.st_ino)
                continue;
            ::close(found->second.fd);  // a new file under the name
            held.erase(found);
        }
        if (const int fd = grab(path, 0); fd >= 0)
            held[name] = {fd, now.st_ino};
    }
    ::closedir(entries);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    if (mode == "lock") {
        const auto lock = worksheet::lockWorkingFiles(QFile::decodeName(folder.c_str()));
        say(lock ? "held" : "busy");
        while (lock && !inputEnded(1000)) {}
        return 0;
    }
    if (mode == "grab") {
        std::map<std::string, Grabbed> held;
        grabRound(folder, held);
        say(("grabbing " + std::to_string(held.size())).c_str());
        while (!inputEnded(10))
            grabRound(folder, held);
        return 0;
    }
    return 2;
}
