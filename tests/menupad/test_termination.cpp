// The real program in a kit folder of its own, ended by a signal: it ends
// normally and leaves the settings file as it was.
#include <QFile>
#include <QTest>

#include "kit_copy.h"
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using kit_test::readBytes;

using menupad_test::KitCopy;
using menupad_test::startAndWaitForTheLock;

}  // namespace

TEST(Termination, ASignalEndsTheProgramNormallyWithoutWritingTheSettingsFile)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const KitCopy copy;
        // Not the form the program writes, so any write would show.
        const QByteArray settings(" 1 \r\nleft alone\r\n");
        QFile file(copy.kit.filePath(QStringLiteral("menupad.set")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();

        QProcess menupad;
        startAndWaitForTheLock(menupad, copy, copy.program());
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
    const KitCopy copy;
    QProcess menupad;
    startAndWaitForTheLock(menupad, copy, copy.program());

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
        const KitCopy copy;
        if (withModule) {
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(CALC_MODULE_PATH), copy.kit.filePath(QStringLiteral("menupad_calc.so"))));
        }

        QProcess menupad;
        startAndWaitForTheLock(
            menupad, copy, QStringLiteral("unshare"),
            {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount -t tmpfs none %1 && exec \"$0\"").arg(QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR)),
             copy.program()});
        QTest::qWait(500);
        ASSERT_EQ(menupad.state(), QProcess::Running) << menupad.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(menupad.processId()), SIGTERM);
        ASSERT_TRUE(menupad.waitForFinished(15000));
        EXPECT_EQ(menupad.exitCode(), 0);
    }
}
