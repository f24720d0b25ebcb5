#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each test has its own runtime folder, so its lock meets no real instance.
class SheetworkProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(home.isValid());
    }
    void TearDown() override
    {
        for (QProcess* process : started) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    QProcess* start(bool messageToStderr = false)
    {
        auto* process = new QProcess;
        started.push_back(process);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", home.path());
        if (messageToStderr)
            environment.insert("SHEETWORK_INSTANCE_MESSAGE", "stderr");
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(work.path());
        process->start(QStringLiteral(SHEETWORK_EXECUTABLE), {});
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    QString lockPath() const { return QDir(runtime.path()).filePath("sheetwork.lock"); }

    // The first instance holds its lock once its window is about to show;
    // the lock is whole once its holder's PID is written into it.
    bool waitForLock()
    {
        for (int i = 0; i < 100 && QFileInfo(lockPath()).size() == 0; ++i)
            QThread::msleep(50);
        return QFileInfo(lockPath()).size() > 0;
    }

    QTemporaryDir runtime;
    QTemporaryDir work;
    QTemporaryDir home;  // the first start copies the sample bank into it
    std::vector<QProcess*> started;
};

TEST_F(SheetworkProcessTest, ASecondStartSaysSoAndEndsWhileTheFirstRunsOn)
{
    QProcess* first = start();
    ASSERT_TRUE(waitForLock());

    QProcess* second = start(true);
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second->readAllStandardError()).contains(QStringLiteral("すでに実行されています")));

    EXPECT_FALSE(first->waitForFinished(500));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SheetworkProcessTest, ALockLeftByACrashDoesNotBlock)
{
    QProcess* crashed = start();
    ASSERT_TRUE(waitForLock());
    ::kill(static_cast<pid_t>(crashed->processId()), SIGKILL);
    ASSERT_TRUE(crashed->waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(lockPath()));  // left behind

    QProcess* next = start(true);
    EXPECT_FALSE(next->waitForFinished(1500)) << next->readAllStandardError().toStdString();
    EXPECT_EQ(next->state(), QProcess::Running);
}

// Options of the command line without --print, from a shell with no display:
// a usage error in Japanese before any window is tried.
TEST(SheetworkWithoutDisplay, PrintOptionsWithoutPrintAreAUsageError)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath("out.pdf");
    const QStringList cases[] = {
        {"--pdf", pdf, "sheet.txt"},
        {"--pdf=" + pdf, "sheet.txt"},
        {"--paper", "B5", "--red"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        environment.insert("HOME", folder.path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(SHEETWORK_EXECUTABLE), arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(err.contains("--print と一緒に")) << err.toStdString();
        EXPECT_FALSE(err.contains("qt.qpa")) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST(SheetworkHelp, TheHtmlHelpLiesBesideTheBuiltProgram)
{
    QFile page(QStringLiteral(SHEETWORK_HELP_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    for (const QString& topic : {QStringLiteral("漢字データファイルの形"), QStringLiteral("印刷"),
                                 QStringLiteral("並べ替え"), QStringLiteral("データ編集"), QStringLiteral("--print"),
                                 QStringLiteral("Sheetwork Ver." KIT_TEST_VERSION "<")})
        EXPECT_TRUE(text.contains(topic)) << topic.toStdString();
}

}  // namespace
