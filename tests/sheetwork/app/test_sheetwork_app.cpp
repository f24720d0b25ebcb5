/*
 * Runs the built sheetwork program as a child process and checks what it does from the outside.
 * The checks cover the single-instance lock kept in a per-test XDG_RUNTIME_DIR, usage errors from
 * a shell without a display, which libraries a print run to a PDF file loads, the messages given
 * when the window module cannot be found, and the contents of the HTML help page. The process
 * fixture starts each instance with its own runtime, work and home folders, and kills any instance
 * still running at teardown. The free helpers run one process with the display variables removed,
 * then read back its exit code and stderr, the dynamic loader's log and the PDF's page count.
 */
#include "tests/support/pdf_readback.h"
#include "tests/support/sheet_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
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
        // The XDG base directory rules ask for a runtime folder that only its owner can use, so
        // the folder is set to owner read, write and execute before any instance looks at it.
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(home.isValid());
    }
    void TearDown() override
    {
        // The fixture owns every process that start() made. A process still running is killed and
        // waited on for up to 5 s before it is deleted, so no instance outlives the temporary
        // folders it was given.
        for (QProcess* process : started) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    // Starts the program with no arguments in the work folder. XDG_RUNTIME_DIR and HOME point at
    // this test's temporary folders, and the offscreen platform lets a window open without a
    // display. The returned process may have failed to start; the EXPECT only records that, and
    // the caller goes on with the pointer.
    QProcess* start(bool messageToStderr = false)
    {
        auto* process = new QProcess;
        started.push_back(process);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", home.path());
        // The second-instance test reads the "already running" message from stderr, so this
        // variable asks the program to write that message there.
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
        // Polls up to 100 times, 50 ms apart, so it waits about 5 s. A lock file that does not
        // exist yet reports size 0, so it counts as not taken, the same as an empty file whose PID
        // is not written yet.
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

    // Only the second instance is asked to write its message to stderr; the first is started as a
    // user would start it.
    QProcess* second = start(true);
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    // The second start must end on its own with a non-zero exit code rather than crash, and its
    // stderr must carry the Japanese "already running" text.
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second->readAllStandardError()).contains(QStringLiteral("すでに実行されています")));

    // The first instance is still running half a second after the second has ended, so the refused
    // start did not stop it.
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
    // A next instance still running after 1.5 s has taken over the stale lock. If it ended, its
    // stderr is printed to show why.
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
    // Two spellings of --pdf (a separate value and --pdf=) and an option pair without any file.
    // Each must be refused as a usage error because --print is missing.
    const QStringList cases[] = {
        {"--pdf", pdf, "sheet.txt"},
        {"--pdf=" + pdf, "sheet.txt"},
        {"--paper", "B5", "--red"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, any attempt to create a
        // window would fail and print a qt.qpa platform error. The check on qt.qpa below therefore
        // shows that the usage error came first.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        environment.insert("HOME", folder.path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(SHEETWORK_EXECUTABLE), arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Exit code 2 is the usage error's code here, as opposed to the 1 of a missing module
        // below.
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(err.contains("--print と一緒に")) << err.toStdString();
        EXPECT_FALSE(err.contains("qt.qpa")) << err.toStdString();
        // The refused run must not have written the PDF named in its arguments.
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

struct ShellRun {
    // Stays -1 only if the struct is built without a run; runFromShell always fills both fields.
    int exitCode = -1;
    QString err;
};

// A run from a shell without a display.
ShellRun runFromShell(const QString& program, const QStringList& arguments, const QString& folder,
                      const QList<QPair<QString, QString>>& extra = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The display variables are removed before the extra pairs are added, so a caller can still
    // set any variable it needs, such as LD_DEBUG.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("HOME", folder);
    for (const auto& [name, value] : extra)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // A 60 s limit. If the process does not finish, the test fails but the exit code and stderr
    // read so far are still returned.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// The file names of the libraries the dynamic loader opened, linked or
// loaded at run time, as LD_DEBUG=files wrote them into logStem.PID.
QStringList librariesOpened(const QString& folder, const QString& logStem)
{
    // Matches LD_DEBUG=files entries such as "file=libX.so.1 [0];  needed by …" or "… dynamically
    // loaded by …", which cover both libraries linked at start and plugins opened at run time.
    // Only entries marked [0] are taken.
    static const QRegularExpression opened(QStringLiteral(R"(file=(\S+) +\[0\]; +(needed|dynamically loaded) by)"));
    QStringList names;
    // LD_DEBUG_OUTPUT appends the process ID to the stem, so every file named stem.* in the folder
    // is read.
    QDirIterator logs(folder, {logStem + QStringLiteral(".*")}, QDir::Files);
    while (logs.hasNext()) {
        QFile log(logs.next());
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n'))
            if (const QRegularExpressionMatch match = opened.match(line); match.hasMatch())
                names << QFileInfo(match.captured(1)).fileName();
    }
    return names;
}

int pageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(readback::run("pdfinfo", {pdf}));
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(info);
    // -1 stands for "no Pages line", for example when the PDF was never written. The page-count
    // check then fails with that value.
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// A sheet to a PDF file is printed by the program's own code: nothing of
// the print system, of the window or of its module is loaded.
TEST(SheetworkPdfRun, LoadsNoPrintSystemNorWindowLibrary)
{
    sheet_fixture::DataFolder folder;
    folder.writeDataFile("sheet.dat", sheet_fixture::sampleSheet());
    const QString pdf = folder.path() + "/sheet.pdf";
    const ShellRun run =
        runFromShell(QStringLiteral(SHEETWORK_EXECUTABLE), {"--print", "--pdf", pdf, folder.path() + "/sheet.dat"},
                     folder.path(), {{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", folder.path() + "/loader"}});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The sample sheet printed with its answers comes to two pages.
    EXPECT_EQ(pageCount(pdf), 2) << "layout 1 with answers";

    const QStringList opened = librariesOpened(folder.path(), QStringLiteral("loader"));
    // The log is the loader's own: what the PDF path needs is in it.
    for (const char* needed : {"libQt6Gui.so.6", "libharfbuzz.so.0", "libqoffscreen.so"})
        EXPECT_TRUE(opened.contains(QString::fromLatin1(needed)))
            << needed << " not in " << opened.join(' ').toStdString();
    for (const char* stem :
         {"libcups.so", "libQt6PrintSupport.so", "libQt6Widgets.so", "libQt6Pdf.so", "sheetwork_window.so"}) {
        // The stem is escaped and anchored at the start, so its dots match only dots and any
        // version suffix after it (such as .so.2) is still caught.
        const QStringList found =
            opened.filter(QRegularExpression(u'^' + QRegularExpression::escape(QString::fromLatin1(stem))));
        EXPECT_TRUE(found.isEmpty()) << found.join(' ').toStdString();
    }
}

// The program alone, without its window module: a PDF run needs nothing of
// it; the window and a run to the printer say what is missing.
TEST(SheetworkWithoutWindowModule, PrintsToPdfAndSaysWhatIsMissingForTheRest)
{
    // The program also looks for its module in SHEETWORK_MODULE_DIR, so an installed copy there
    // would be found and the test could not see a missing module.
    if (QFileInfo::exists(QStringLiteral(SHEETWORK_MODULE_DIR "/sheetwork_window.so")))
        GTEST_SKIP() << "an installed sheetwork's module in " SHEETWORK_MODULE_DIR " would be found";
    sheet_fixture::DataFolder folder;
    folder.writeDataFile("sheet.dat", sheet_fixture::sampleSheet());
    const QString alone = folder.path() + "/sheetwork";
    // A copy of the executable alone in the temporary folder has no window module beside it. The
    // messages below name that folder and SHEETWORK_MODULE_DIR as the places that were searched.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SHEETWORK_EXECUTABLE), alone));
    const QString file = folder.path() + "/sheet.dat";
    const QString pdf = folder.path() + "/sheet.pdf";

    const ShellRun toPdf = runFromShell(alone, {"--print", "--pdf", pdf, file}, folder.path());
    EXPECT_EQ(toPdf.exitCode, 0) << toPdf.err.toStdString();
    // Printing to a PDF still works without the module and gives the same two pages as the full
    // program.
    EXPECT_EQ(pageCount(pdf), 2);

    struct Case {
        QStringList arguments;
        QString message;
    };
    // No arguments asks for the window; --print without --pdf asks for the printer. Both need the
    // module, so both end with exit code 1 and the exact message shown, ending in a newline.
    const Case cases[] = {
        {{},
         "sheetwork: 画面の部品を読み込めません（sheetwork_window.so が " + folder.path()
             + "、" SHEETWORK_MODULE_DIR " にありません）。sheetwork をインストールし直して下さい。\n"},
        {{"--print", file},
         "sheetwork: 印刷の部品を読み込めません（sheetwork_window.so が " + folder.path()
             + "、" SHEETWORK_MODULE_DIR " にありません）。sheetwork をインストールし直して下さい。"
               "PDF ファイルに印刷するには --pdf を付けて下さい（sheetwork --print --pdf 出力.pdf "
               "ファイル...）。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ShellRun run = runFromShell(alone, c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, 1);
        // Compared as std::string so that a failure prints both texts in full.
        EXPECT_EQ(run.err.toStdString(), c.message.toStdString());
    }
}

TEST(SheetworkHelp, TheHtmlHelpLiesBesideTheBuiltProgram)
{
    // SHEETWORK_HELP_PAGE names the help page written beside the built program. The test fails at
    // once if that page cannot be opened.
    QFile page(QStringLiteral(SHEETWORK_HELP_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    for (const QString& topic : {QStringLiteral("漢字データファイルの形"), QStringLiteral("印刷"),
                                 QStringLiteral("並べ替え"), QStringLiteral("データ編集"), QStringLiteral("--print"),
                                 QStringLiteral("Sheetwork Ver." KIT_TEST_VERSION "<")})
        EXPECT_TRUE(text.contains(topic)) << topic.toStdString();
}

}  // namespace
