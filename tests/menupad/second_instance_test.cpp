// A second start of the real program while one runs: the second tells the
// teacher and ends at once; the first goes on, its settings file untouched.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "../support/wait_until.h"

#include <gtest/gtest.h>

#include <csignal>

TEST(SecondInstance, TellsTheTeacherAndEndsWhileTheFirstGoesOn)
{
    QTemporaryDir kit;
    QTemporaryDir runtime;  // a lock folder of this test's own
    const QString program = kit.filePath(QStringLiteral("menupad"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MENUPAD_EXECUTABLE), program));
    // The settings file is written in the form writeMinimiseOption gives it, so the byte
    // comparison at the end shows whether the first instance rewrote or truncated it.
    const QByteArray settings(" 1 \r\n");
    QFile file(kit.filePath(QStringLiteral("menupad.set")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The instance lock is looked for under this runtime folder, so the two starts of this test
    // meet only each other's lock and no other running copy's.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The second start's message is expected on standard error, so it can be compared as text and
    // no box waits for a click.
    environment.insert(QStringLiteral("MENUPAD_INSTANCE_MESSAGE"), QStringLiteral("stderr"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The lock file appearing shows that the first start has passed its instance check. If the
    // second were started before that, both could race for the lock.
    ASSERT_TRUE(kit_test::waitUntil([&] { return QFile::exists(QDir(runtime.path()).filePath(QStringLiteral("menupad.lock"))); }, 15000));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {});
    // The second start must end by itself, without being signalled, and leave the teacher's
    // message.
    ASSERT_TRUE(second.waitForFinished(15000)) << "the second start did not end by itself";
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardError()).trimmed(),
              QStringLiteral("すでに実行されています。タスクトレイを確認して下さい。"));

    // The pause gives a first instance that ended in reaction to the second start time to show as
    // no longer running.
    QTest::qWait(200);
    EXPECT_EQ(first.state(), QProcess::Running) << "the first instance must go on";
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(15000));
    QFile after(file.fileName());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), settings);
}

TEST(SecondInstance, ASignalEndsASecondStartWhoseMessageWaitsForTheTeacher)
{
    QTemporaryDir kit;
    QTemporaryDir runtime;
    const QString program = kit.filePath(QStringLiteral("menupad"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MENUPAD_EXECUTABLE), program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.remove(QStringLiteral("MENUPAD_INSTANCE_MESSAGE"));  // the real message box

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(kit_test::waitUntil([&] { return QFile::exists(QDir(runtime.path()).filePath(QStringLiteral("menupad.lock"))); }, 15000));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // A second start that did not wait on its message would have ended by now, so one still
    // running shows that the message box is waiting for OK.
    QTest::qWait(1500);
    ASSERT_EQ(second.state(), QProcess::Running) << "the message should wait for OK";
    // Logging off or shutting down must not wait for a click on that message.
    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    // If it times out, the process is killed so it does not outlive the test, and the expectation
    // below still reports the failure.
    const bool ended = second.waitForFinished(10000);
    if (!ended)
        second.kill();
    EXPECT_TRUE(ended) << "a second start ignored SIGTERM";
    // NormalExit means the program ended itself on SIGTERM rather than dying from the signal or
    // from the kill above.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(15000));
}
