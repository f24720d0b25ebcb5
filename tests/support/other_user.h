#pragma once
// Real users of this machine for the permission tests, made with useradd
// the first time (as root; the tests skip without root), and programs run
// as them. The users have no home and no login shell; they stay on the
// machine for the next run.

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <grp.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kit_test {

struct OtherUser {
    QString name;
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;  // every group the user is in, the first one too
};

inline bool runsQuietly(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

inline std::optional<gid_t> groupId(const QString& group)
{
    const struct group* found = ::getgrnam(group.toLocal8Bit().constData());
    return found ? std::optional<gid_t>(found->gr_gid) : std::nullopt;
}

// The user `name`, in `group` too when one is given (made with groupadd when
// absent); empty without root or when the user cannot be made.
inline std::optional<OtherUser> otherUser(const QString& name, const QString& group = {})
{
    if (::geteuid() != 0)
        return std::nullopt;
    if (!group.isEmpty() && !groupId(group) && !runsQuietly("groupadd", {group}))
        return std::nullopt;
    const QByteArray native = name.toLocal8Bit();
    if (!::getpwnam(native.constData())) {
        QStringList arguments{"--no-create-home", "--shell", "/usr/sbin/nologin"};
        if (!group.isEmpty())
            arguments << "--groups" << group;
        if (!runsQuietly("useradd", arguments << name))
            return std::nullopt;
    } else if (!group.isEmpty() && !runsQuietly("usermod", {"--append", "--groups", group, name})) {
        return std::nullopt;
    }
    const struct passwd* user = ::getpwnam(native.constData());
    if (!user)
        return std::nullopt;
    OtherUser found{name, user->pw_uid, user->pw_gid, {}};
    int count = 64;
    found.groups.resize(count);
    if (::getgrouplist(native.constData(), user->pw_gid, found.groups.data(), &count) < 0)
        return std::nullopt;
    found.groups.resize(count);
    return found;
}

// The process, when started, runs as the user: its groups, its group, then
// the user itself are taken in the child before the program starts.
inline void runAs(QProcess& process, const OtherUser& user)
{
    process.setChildProcessModifier([user] {
        if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setgid(user.gid) != 0
            || ::setuid(user.uid) != 0)
            ::_exit(127);
    });
}

}  // namespace kit_test
