// The real program in a kit folder of its own, ended by a signal: it ends
// normally and leaves the settings file as it was.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/file_bytes.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using kit_test::readBytes;

}  // namespace

TEST(Termination, ASignalEndsTheProgramNormallyWithoutWritingTheSettingsFile)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir kit;
        QTemporaryDir runtime;  // its own lock folder, so nothing else's instance interferes
        const QString program = kit.filePath(QStringLiteral("menupad"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MENUPAD_EXECUTABLE), program));
        // Not the form the program writes, so any write would show.
        const QByteArray settings(" 1 \r\nleft alone\r\n");
        QFile file(kit.filePath(QStringLiteral("menupad.set")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();

        QProcess menupad;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        menupad.setProcessEnvironment(environment);
        menupad.start(program, {});
        ASSERT_TRUE(menupad.waitForStarted(10000));
        // The instance lock exists once the start has passed the instance check.
        const QString lock = QDir(runtime.path()).filePath(QStringLiteral("menupad.lock"));
        ASSERT_TRUE(kit_test::waitUntil([&] { return QFile::exists(lock); }, 15000));
        QTest::qWait(300);
        ASSERT_EQ(menupad.state(), QProcess::Running) << menupad.readAllStandardError().toStdString();

        ::kill(static_cast<pid_t>(menupad.processId()), signal);
        ASSERT_TRUE(menupad.waitForFinished(15000));
        EXPECT_EQ(menupad.exitStatus(), QProcess::NormalExit) << "the signal was not handled";
        EXPECT_EQ(menupad.exitCode(), 0);
        EXPECT_EQ(readBytes(file.fileName()), settings);
    }
}

TEST(BrokenPipe, ABrokenPipeDoesNotEndTheProgram)
{
    // What the kernel sends when a write meets a pipe the office has closed,
    // which can happen from the first launch on.
    QTemporaryDir kit;
    QTemporaryDir runtime;
    const QString program = kit.filePath(QStringLiteral("menupad"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MENUPAD_EXECUTABLE), program));
    QProcess menupad;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    menupad.setProcessEnvironment(environment);
    menupad.start(program, {});
    ASSERT_TRUE(menupad.waitForStarted(10000));
    const QString lock = QDir(runtime.path()).filePath(QStringLiteral("menupad.lock"));
    ASSERT_TRUE(kit_test::waitUntil([&] { return QFile::exists(lock); }, 15000));

    ::kill(static_cast<pid_t>(menupad.processId()), SIGPIPE);
    QTest::qWait(500);
    EXPECT_EQ(menupad.state(), QProcess::Running) << "SIGPIPE ended the program";

    ::kill(static_cast<pid_t>(menupad.processId()), SIGTERM);
    ASSERT_TRUE(menupad.waitForFinished(15000));
    EXPECT_EQ(menupad.exitCode(), 0);
}

TEST(StartWithoutTheOffice, TheWindowShowsWithTheOfficeFolderHiddenWithOrWithoutTheModule)
{
    // A mount namespace of its own hides the office's program folder (and
    // with it every UNO library) from the program only.
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "unshare -m needs root";
    for (bool withModule : {false, true}) {
        SCOPED_TRACE(withModule ? "module beside the program" : "no module");
        QTemporaryDir kit;
        QTemporaryDir runtime;
        const QString program = kit.filePath(QStringLiteral("menupad"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MENUPAD_EXECUTABLE), program));
        if (withModule) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(CALC_MODULE_PATH), kit.filePath(QStringLiteral("menupad_calc.so"))));
        }

        QProcess menupad;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        menupad.setProcessEnvironment(environment);
        menupad.start(
            QStringLiteral("unshare"),
            {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount -t tmpfs none %1 && exec \"$0\"").arg(QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR)),
             program});
        ASSERT_TRUE(menupad.waitForStarted(10000));
        const QString lock = QDir(runtime.path()).filePath(QStringLiteral("menupad.lock"));
        ASSERT_TRUE(kit_test::waitUntil([&] { return QFile::exists(lock); }, 15000))
            << menupad.readAllStandardError().toStdString();
        QTest::qWait(500);
        ASSERT_EQ(menupad.state(), QProcess::Running) << menupad.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(menupad.processId()), SIGTERM);
        ASSERT_TRUE(menupad.waitForFinished(15000));
        EXPECT_EQ(menupad.exitCode(), 0);
    }
}
