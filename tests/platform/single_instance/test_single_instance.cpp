#include "platform/single_instance/single_instance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points the runtime folder at a private temporary folder for one test.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previous); }

    QTemporaryDir runtime;
    QByteArray previous;
};

TEST_F(SingleInstanceTest, LockLivesInTheUsersRuntimeFolder)
{
    EXPECT_EQ(platform::runtimeLockFolder(), runtime.path());
    auto first = platform::SingleInstanceLock::acquire("kitprogram");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(QFileInfo::exists(runtime.filePath("kitprogram.lock")));
}

TEST_F(SingleInstanceTest, SecondAcquireFailsWhileTheFirstHoldsAndSucceedsAfter)
{
    auto first = platform::SingleInstanceLock::acquire("kitprogram");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(platform::SingleInstanceLock::acquire("kitprogram"), nullptr);
    EXPECT_NE(platform::SingleInstanceLock::acquire("otherprogram"), nullptr) << "locks are per program";
    first.reset();
    EXPECT_NE(platform::SingleInstanceLock::acquire("kitprogram"), nullptr);
}

TEST_F(SingleInstanceTest, LockOfACrashedInstanceDoesNotBlock)
{
    // A process that has ended stands for a crashed instance: its PID is dead.
    QProcess child;
    child.start("true", {});
    ASSERT_TRUE(child.waitForFinished(5000));
    const qint64 deadPid = child.processId() ? child.processId() : 999999;

    QFile stale(runtime.filePath("kitprogram.lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(deadPid) + "\nkitprogram\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    EXPECT_NE(platform::SingleInstanceLock::acquire("kitprogram"), nullptr);
}

// A program killed between creating its lock file and writing its PID into
// it leaves an empty file: stale once it is old, but a file just created may
// still be being written by a starting instance.
TEST_F(SingleInstanceTest, AnEmptyLockFileBlocksOnlyWhileItIsNew)
{
    QFile empty(runtime.filePath("kitprogram.lock"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(platform::SingleInstanceLock::acquire("kitprogram"), nullptr);

    ASSERT_TRUE(empty.open(QIODevice::ReadWrite));
    ASSERT_TRUE(empty.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    empty.close();
    auto lock = platform::SingleInstanceLock::acquire("kitprogram");
    ASSERT_NE(lock, nullptr);
    QFile held(runtime.filePath("kitprogram.lock"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_TRUE(held.readAll().startsWith(QByteArray::number(QCoreApplication::applicationPid())));
}

// Without a usable XDG_RUNTIME_DIR (unset, or a folder another user made)
// the lock goes to a folder of the user's own, mode 0700, in the cache folder,
// and still keeps a second instance out.
TEST(SingleInstanceFallback, AnotherUsersRuntimeFolderCannotSwitchTheLockOff)
{
    QTemporaryDir home, foreign;
    ASSERT_TRUE(home.isValid() && foreign.isValid());
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toLocal8Bit());
    QFile::setPermissions(foreign.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const bool otherOwner = ::chown(QFile::encodeName(foreign.path()).constData(), 65534, 65534) == 0;

    struct Case {
        const char* what;
        QByteArray runtime;  // empty: unset
    };
    std::vector<Case> cases{{"unset", {}}};
    if (otherOwner)
        cases.push_back({"another user's folder", foreign.path().toLocal8Bit()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", c.runtime);
        const QString folder = platform::runtimeLockFolder();
        EXPECT_EQ(folder, home.filePath("cache/kit-runtime"));
        struct stat entry {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &entry), 0);
        EXPECT_EQ(entry.st_uid, ::geteuid());
        EXPECT_EQ(entry.st_mode & 0777, 0700u);

        auto first = platform::SingleInstanceLock::acquire("kitprogram");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(platform::SingleInstanceLock::acquire("kitprogram"), nullptr);
    }
    qputenv("XDG_RUNTIME_DIR", previousRuntime);
    qputenv("XDG_CACHE_HOME", previousCache);
    if (previousCache.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
}

}  // namespace
