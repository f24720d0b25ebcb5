// A second start of the real program while one runs: the second tells the
// teacher and ends at once; the first goes on, its settings file untouched.
#include <QFile>
#include <QTest>

#include "kit_copy.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A copy of the program with a first instance running there.
class SecondInstance : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (first.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        if (!first.waitForFinished(15000))
            first.kill();
    }

    void startFirstInstance() { menupad_test::startAndWaitForTheLock(first, copy, copy.program()); }

    void startSecondInstance()
    {
        second.setProcessEnvironment(copy.environment);
        second.start(copy.program(), {});
        ASSERT_TRUE(second.waitForStarted(10000));
    }

    menupad_test::KitCopy copy;
    QProcess first;
    QProcess second;
};

}  // namespace

TEST_F(SecondInstance, TellsTheTeacherAndEndsWhileTheFirstGoesOn)
{
    const QByteArray settings(" 1 \r\n");
    QFile file(copy.kit.filePath(QStringLiteral("menupad.set")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();
    copy.environment.insert(QStringLiteral("MENUPAD_INSTANCE_MESSAGE"), QStringLiteral("stderr"));

    ASSERT_NO_FATAL_FAILURE(startFirstInstance());
    ASSERT_NO_FATAL_FAILURE(startSecondInstance());
    ASSERT_TRUE(second.waitForFinished(15000)) << "the second start did not end by itself";
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardError()).trimmed(),
              QStringLiteral("すでに実行されています。タスクトレイを確認して下さい。"));

    QTest::qWait(200);
    EXPECT_EQ(first.state(), QProcess::Running) << "the first instance must go on";
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(15000));
    QFile after(file.fileName());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), settings);
}

TEST_F(SecondInstance, ASignalEndsASecondStartWhoseMessageWaitsForTheTeacher)
{
    copy.environment.remove(QStringLiteral("MENUPAD_INSTANCE_MESSAGE"));  // the real message box

    ASSERT_NO_FATAL_FAILURE(startFirstInstance());
    ASSERT_NO_FATAL_FAILURE(startSecondInstance());
    QTest::qWait(1500);
    ASSERT_EQ(second.state(), QProcess::Running) << "the message should wait for OK";
    // Logging off or shutting down must not wait for a click on that message.
    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    const bool ended = second.waitForFinished(10000);
    if (!ended)
        second.kill();
    EXPECT_TRUE(ended) << "a second start ignored SIGTERM";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
}
