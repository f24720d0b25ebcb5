// The pipe the Calc back end reaches its office on, against another user of
// the machine (accounts made with useradd) who puts something in /tmp first:
// where every launch used to listen, and where the office just started is
// to listen.
#include "headless_office.h"
#include "platform/spreadsheet/calc_application.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

struct SystemUser {
    QString name;
    uid_t uid = 0;
    gid_t gid = 0;
};

// An account of this machine, made with useradd on the first run and kept,
// as a real second account would be. Empty when it cannot be had (not root).
std::optional<SystemUser> systemUser(const char* name)
{
    if (::geteuid() != 0)
        return std::nullopt;
    if (!::getpwnam(name))
        QProcess::execute(QStringLiteral("useradd"),
                          {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                           QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(name)});
    const passwd* entry = ::getpwnam(name);
    if (!entry)
        return std::nullopt;
    return SystemUser{QString::fromLatin1(name), entry->pw_uid, entry->pw_gid};
}

sockaddr_un socketAddress(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
    return address;
}

// Where LibreOffice makes the socket of this user's pipe name.
QString socketPathOf(const QString& pipeName)
{
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipeName);
}

void tell(int fd, char what)
{
    [[maybe_unused]] const ssize_t told = ::write(fd, &what, 1);
}

// What another user leaves at a path in /tmp.
enum class Left {
    ListeningSocket,  // open to everyone; takes connections and never answers
    DeadSocket,  // bound once; nobody listens any more
    Link,  // a symbolic link to a target
};

// Made by a child process that runs as the other user and makes only system
// calls. A listener runs until the destructor ends it; the destructor also
// removes the entry.
class LeftByAnotherUser {
public:
    LeftByAnotherUser(const SystemUser& user, const QString& path, Left what, const QString& target = {})
        : path_(QFile::encodeName(path))
    {
        const QByteArray linkTarget = QFile::encodeName(target);
        const sockaddr_un address = socketAddress(path_);
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0)
            becomeTheOtherUser(user, what, address, linkTarget, report[1]);
        ::close(report[1]);
        report_ = report[0];
        char ready = 0;
        made_ = child_ > 0 && ::read(report_, &ready, 1) == 1 && ready == 'r';
        ::fcntl(report_, F_SETFL, O_NONBLOCK);
        if (what != Left::ListeningSocket && child_ > 0) {
            ::waitpid(child_, nullptr, 0);
            child_ = -1;
        }
    }
    ~LeftByAnotherUser()
    {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (report_ >= 0)
            ::close(report_);
        ::unlink(path_.constData());
    }
    LeftByAnotherUser(const LeftByAnotherUser&) = delete;
    LeftByAnotherUser& operator=(const LeftByAnotherUser&) = delete;

    bool made() const { return made_; }
    // Connections the listener has taken so far.
    int connectionsTaken()
    {
        char taken = 0;
        while (report_ >= 0 && ::read(report_, &taken, 1) == 1)
            ++connections_;
        return connections_;
    }

private:
    [[noreturn]] void becomeTheOtherUser(const SystemUser& user, Left what, const sockaddr_un& address,
                                         const QByteArray& linkTarget, int report)
    {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
            ::_exit(1);
        if (what == Left::Link) {
            if (::symlink(linkTarget.constData(), path_.constData()) == 0)
                tell(report, 'r');
            ::_exit(0);
        }
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(1);
        if (what == Left::DeadSocket) {
            ::close(listener);
            tell(report, 'r');
            ::_exit(0);
        }
        if (::chmod(path_.constData(), 0777) != 0 || ::listen(listener, 16) != 0)
            ::_exit(1);
        tell(report, 'r');
        for (;;) {
            if (::accept(listener, nullptr, nullptr) >= 0)  // kept open, never answered
                tell(report, 'c');
        }
    }

    QByteArray path_;
    pid_t child_ = -1;
    int report_ = -1;
    bool made_ = false;
    int connections_ = 0;
};

// A socket of this user's that takes connections and never answers.
class SilentListener {
public:
    explicit SilentListener(const QString& path)
        : path_(QFile::encodeName(path))
    {
        const sockaddr_un address = socketAddress(path_);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && ::listen(fd_, 16) == 0;
    }
    ~SilentListener()
    {
        for (int connection : taken_)
            ::close(connection);
        if (fd_ >= 0)
            ::close(fd_);
        ::unlink(path_.constData());
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool listening() const { return listening_; }
    QString path() const { return QFile::decodeName(path_); }
    int connectionsTaken()
    {
        for (int connection; (connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            taken_.push_back(connection);  // kept open: the other end waits on
        return static_cast<int>(taken_.size());
    }

private:
    QByteArray path_;
    int fd_ = -1;
    bool listening_ = false;
    std::vector<int> taken_;
};

bool waitForNone(const QByteArray& marker, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (kit_test::processesMentioning(marker).isEmpty())
            return true;
        QThread::msleep(100);
    }
    return kit_test::processesMentioning(marker).isEmpty();
}

// An office program that notes its arguments and then only waits, so the
// test learns the pipe name the launch chose and can be there first.
class NotingOffice {
public:
    NotingOffice()
    {
        QFile file(program());
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part'\nmv '%1.part' '%1'\nsleep 120\n")
                       .arg(arguments())
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString program() const { return dir_.filePath(QStringLiteral("soffice")); }
    // The name it was told to listen on; empty when it did not start in time.
    QString pipeName(int timeoutMs) const
    {
        for (int waited = 0; waited <= timeoutMs; waited += 50) {
            QFile noted(arguments());
            if (noted.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : noted.readAll().split('\n')) {
                    if (line.startsWith("--accept=pipe,name="))
                        return QString::fromUtf8(line.mid(19, line.indexOf(';') - 19));
                }
                return {};
            }
            QThread::msleep(50);
        }
        return {};
    }
    bool ended(int timeoutMs) const { return waitForNone(QFile::encodeName(program()), timeoutMs); }

private:
    QString arguments() const { return dir_.filePath(QStringLiteral("arguments")); }
    QTemporaryDir dir_;
};

}  // namespace

TEST(OfficePipe, WhatIsNotThisUsersOwnSocketIsNeverConnectedToAndASilentOneEndsTheLaunch)
{
    const std::optional<SystemUser> peer = systemUser("kitpeer");
    if (!peer)
        GTEST_SKIP() << "making a second user needs root";
    enum class There { PeerListens, PeerLinksToOurs, OursListensSilently };
    const struct {
        const char* name;
        There there;
    } cases[] = {
        {"another user listens there", There::PeerListens},
        {"another user's link to a socket of this user's", There::PeerLinksToOurs},
        {"a socket of this user's that never answers", There::OursListensSilently},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotingOffice office;
        CalcServerOptions options;
        options.officeProgram = office.program();
        options.answerTimeLimit = std::chrono::seconds(20);
        auto created = std::async(std::launch::async, [&] { createCalcApplication(options); });
        const QString name = office.pipeName(30000);
        ASSERT_FALSE(name.isEmpty()) << "the office was not started";

        // Where the pipe's socket is to be, taken before the office takes it.
        const QString path = socketPathOf(name);
        std::optional<SilentListener> ours;
        std::optional<LeftByAnotherUser> left;
        if (c.there == There::OursListensSilently) {
            ours.emplace(path);
        } else {
            ours.emplace(QStringLiteral("/tmp/kit-test-ours-%1").arg(::getpid()));
            left.emplace(*peer, path, c.there == There::PeerListens ? Left::ListeningSocket : Left::Link, ours->path());
            ASSERT_TRUE(left->made());
        }
        ASSERT_TRUE(ours->listening());

        const bool ended = created.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        EXPECT_TRUE(ended) << "the launch hangs";
        const int peerTook = left ? left->connectionsTaken() : 0;
        const int oursTook = ours->connectionsTaken();
        left.reset();  // ends a stuck connection, so the launch returns
        ours.reset();
        EXPECT_THROW(created.get(), SpreadsheetStartError);
        EXPECT_EQ(peerTook, 0) << "connected to another user's socket";
        if (c.there == There::OursListensSilently) {
            EXPECT_GE(oursTook, 1) << "this user's own socket was not tried";
        } else {
            EXPECT_EQ(oursTook, 0) << "connected through a link";
        }
        EXPECT_TRUE(office.ended(10000)) << "the office started for the launch was left running";
    }
}

namespace {

// Where every launch of a user with these options used to listen: the same
// name every time, so another user could take it first.
QString formerFixedPipePath(uid_t uid, const QString& profileUrl)
{
    const QString key =
        QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR "/soffice\n--headless\n-env:UserInstallation=") + profileUrl;
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("/tmp/OSL_PIPE_%1_menupad_%1_%2").arg(uid).arg(QString::fromLatin1(hash));
}

// calc_connect_once run as user with a home of its own: its exit status, or
// -1 when it had not ended after a minute and a half (it is ended then).
int connectOnceAs(const SystemUser& user, const QString& home, const QString& profileUrl)
{
    QProcess run;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral("runuser"),
              {QStringLiteral("-u"), user.name, QStringLiteral("--"), QStringLiteral("env"),
               QStringLiteral("HOME=") + home, QStringLiteral(KIT_TEST_CALC_CONNECT_ONCE), profileUrl});
    if (!run.waitForFinished(90000)) {
        run.kill();
        run.waitForFinished();
        return -1;
    }
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

// Ends every office process of the profile, and removes the sockets the
// killed office leaves in /tmp (the user is the test's own).
void endOfficeOf(const SystemUser& user, const QString& profile)
{
    for (qint64 pid : kit_test::processesMentioning(QFile::encodeName(profile)))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    waitForNone(QFile::encodeName(profile), 20000);
    QDir tmp(QStringLiteral("/tmp"));
    for (const QString& entry :
         tmp.entryList({QStringLiteral("OSL_PIPE_%1_*").arg(user.uid)}, QDir::System | QDir::Files))
        tmp.remove(entry);
}

}  // namespace

TEST(OfficePipe, WhatAnotherUserLeavesWhereEveryLaunchUsedToListenNeitherHoldsNorFailsALaunch)
{
    const std::optional<SystemUser> teacher = systemUser("kitteacher");
    const std::optional<SystemUser> peer = systemUser("kitpeer");
    if (!teacher || !peer)
        GTEST_SKIP() << "making second users needs root";
    QTemporaryDir home;
    const QString profile = home.filePath(QStringLiteral("profile"));
    ASSERT_TRUE(QDir().mkdir(profile));
    for (const QString& folder : {home.path(), profile})
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), teacher->uid, teacher->gid), 0);
    const QString profileUrl = QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded);
    const QString former = formerFixedPipePath(teacher->uid, profileUrl);
    const QString peersOwn = QStringLiteral("/tmp/kit-test-peer-%1").arg(::getpid());

    const struct {
        const char* name;
        Left left;
    } cases[] = {
        {"a socket that takes connections and never answers", Left::ListeningSocket},
        {"a socket nobody listens on", Left::DeadSocket},
        {"a link to such a listening socket of the other user's", Left::Link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<LeftByAnotherUser> linked;
        if (c.left == Left::Link) {
            linked.emplace(*peer, peersOwn, Left::ListeningSocket);
            ASSERT_TRUE(linked->made());
        }
        LeftByAnotherUser left(*peer, former, c.left, peersOwn);
        ASSERT_TRUE(left.made());

        EXPECT_EQ(connectOnceAs(*teacher, home.path(), profileUrl), 0) << "the launch did not connect";
        endOfficeOf(*teacher, profile);
    }
}
