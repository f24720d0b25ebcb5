// A second start of the real program while one runs: the second tells the
// teacher and ends at once; the first goes on, its settings file untouched.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The real program copied into a kit folder of its own, with a lock folder
// of its own, and a first instance running there.
class SecondInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(MENUPAD_EXECUTABLE), program));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }

    void TearDown() override
    {
        if (first.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        if (!first.waitForFinished(15000))
            first.kill();
    }

    void startFirstInstance()
    {
        first.setProcessEnvironment(environment);
        first.start(program, {});
        ASSERT_TRUE(first.waitForStarted(10000));
        const QString lock = QDir(runtime.path()).filePath(QStringLiteral("menupad.lock"));
        ASSERT_TRUE(kit_test::waitUntil([&] { return QFile::exists(lock); }, 15000));
    }

    void startSecondInstance()
    {
        second.setProcessEnvironment(environment);
        second.start(program, {});
        ASSERT_TRUE(second.waitForStarted(10000));
    }

    QTemporaryDir kit;
    QTemporaryDir runtime;
    const QString program = kit.filePath(QStringLiteral("menupad"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess first;
    QProcess second;
};

}  // namespace

TEST_F(SecondInstance, TellsTheTeacherAndEndsWhileTheFirstGoesOn)
{
    const QByteArray settings(" 1 \r\n");
    QFile file(kit.filePath(QStringLiteral("menupad.set")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();
    environment.insert(QStringLiteral("MENUPAD_INSTANCE_MESSAGE"), QStringLiteral("stderr"));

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
    environment.remove(QStringLiteral("MENUPAD_INSTANCE_MESSAGE"));  // the real message box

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
