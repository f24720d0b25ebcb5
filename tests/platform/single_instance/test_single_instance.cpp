#include "../../../platform/single_instance/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

}  // namespace
