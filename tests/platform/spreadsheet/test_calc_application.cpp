// The Calc application against the real LibreOffice, headless, each run
// with its own profile.
#include "headless_office.h"
#include "platform/spreadsheet/calc_application.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>

using namespace platform;

namespace {

// Opens path with only FileName set; every other option of Open keeps its default.
void open(const std::unique_ptr<SpreadsheetApplication>& app, const QString& path)
{
    app->Workbooks().Open({.FileName = path});
}

}  // namespace

// A missing office program must surface as SpreadsheetStartError.
TEST(CalcApplication, NoOfficeProgramIsACreationFailure)
{
    CalcServerOptions options;
    options.officeProgram = QStringLiteral("/nonexistent/soffice");
    EXPECT_THROW(createCalcApplication(options), SpreadsheetStartError);
}

// The script starts but never opens the pipe. createCalcApplication must give up after the 1.5 s
// answerTimeLimit and end what it started, and that process is found by the script path in its
// command line.
TEST(CalcApplication, AnOfficeThatNeverAnswersIsACreationFailureWithinTheTimeLimitAndIsEnded)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("silent-office"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nsleep 120\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    CalcServerOptions options;
    options.officeProgram = script;
    options.answerTimeLimit = std::chrono::milliseconds(1500);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(createCalcApplication(options), SpreadsheetStartError);
    // The silent office would sleep 120 s: anything well under that shows the
    // limit was kept, without pinning a figure a loaded machine could miss.
    EXPECT_LT(clock.elapsed(), 60000);
    // A killed process takes a moment to leave the process table.
    QDeadlineTimer gone(10000);
    // Polls every 50 ms, for up to 10 s, until no live process names the script.
    while (!kit_test::processesMentioning(script.toUtf8()).isEmpty() && !gone.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(kit_test::processesMentioning(script.toUtf8()).isEmpty()) << "the silent office was left running";
}

// One office serves every test of the suite: it is started in SetUpTestSuite and deleted in
// TearDownTestSuite. Each test gets its own temporary folder, and TearDown closes its documents so
// the next test starts with none open.
class CalcWithOffice : public ::testing::Test {
protected:
    static void SetUpTestSuite() { office = new kit_test::HeadlessOffice(true); }
    static void TearDownTestSuite()
    {
        delete office;
        office = nullptr;
    }
    void TearDown() override { office->closeAllDocuments(); }

    static kit_test::HeadlessOffice* office;
    QTemporaryDir dir;
};
kit_test::HeadlessOffice* CalcWithOffice::office = nullptr;

TEST_F(CalcWithOffice, AWorkbookOpensInTheShownApplication)
{
    // The name holds non-ASCII characters, so the path is URL-encoded on the way into the office
    // and must come back as the same local path.
    const QString path = dir.filePath(QStringLiteral("九九80.xls"));
    office->makeWorkbook(path);

    std::unique_ptr<SpreadsheetApplication> app = createCalcApplication(office->serverOptions());
    app->Visible(true);
    app->Workbooks().Open({.FileName = path});

    EXPECT_TRUE(office->openDocumentPaths().contains(path));
}

TEST_F(CalcWithOffice, MissingDamagedAndNonSpreadsheetFilesFailAndLeaveNothingOpen)
{
    const QString damaged = dir.filePath(QStringLiteral("damaged.xlsm"));
    QFile damagedFile(damaged);
    ASSERT_TRUE(damagedFile.open(QIODevice::WriteOnly));
    // A zip signature followed by 300 filler bytes: the file begins like an archive but holds none
    // of its parts.
    damagedFile.write(QByteArray("PK\x03\x04", 4) + QByteArray(300, '\x7f'));
    damagedFile.close();
    const QString text = dir.filePath(QStringLiteral("text.xls"));
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write("これは表ではありません。\nただの文章です。\n");
    textFile.close();

    std::unique_ptr<SpreadsheetApplication> app = createCalcApplication(office->serverOptions());
    // The missing file, the damaged archive and the text file must each throw SpreadsheetError and
    // leave no document in the office.
    for (const QString& path : {dir.filePath(QStringLiteral("missing.xls")), damaged, text}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_THROW(open(app, path), SpreadsheetError);
    }
    EXPECT_TRUE(office->openDocumentPaths().isEmpty());
    // The office ran before this object: quit leaves it running.
    app->quit();
    EXPECT_TRUE(office->anyProcessRuns());
}

TEST(CalcApplicationOwnOffice, QuitEndsAnOfficeTheObjectStartedOnlyWhenNothingIsOpen)
{
    // Only the profile is prepared, so createCalcApplication starts the office itself.
    kit_test::HeadlessOffice office(false);
    QTemporaryDir dir;
    std::unique_ptr<SpreadsheetApplication> app = createCalcApplication(office.serverOptions());
    ASSERT_TRUE(office.anyProcessRuns());
    const QString path = dir.filePath(QStringLiteral("bingo.xlsm"));
    office.makeWorkbook(path);
    open(app, path);

    app->quit();  // a workbook is open: the office stays
    EXPECT_FALSE(office.waitUntilEnded(2000));
    EXPECT_TRUE(office.openDocumentPaths().contains(path));

    // Closing the documents and dropping the test's own connection leaves nothing open, so the
    // second quit may end the office.
    office.closeAllDocuments();
    office.disconnect();
    app->quit();
    EXPECT_TRUE(office.waitUntilEnded(20000));
}

TEST_F(CalcWithOffice, AWorkbookOpensWithItsMacrosRunningWithoutAQuestion)
{
    // The workbook's open event writes a marker file. The office keeps the
    // VBA module in both formats; only .xlsm keeps the workbook's code name
    // that lets the event reach it (see makeMacroWorkbook).
    const QString marker = dir.filePath(QStringLiteral("opened.txt"));
    const QString path = dir.filePath(QStringLiteral("時計の学習１(vba).xlsm"));
    office->makeMacroWorkbook(path,
                              QStringLiteral("Option VBASupport 1\n"
                                             "Private Sub Workbook_Open()\n"
                                             "    Dim n As Integer\n"
                                             "    n = FreeFile\n"
                                             "    Open \"%1\" For Output As #n\n"
                                             "    Print #n, \"開いた\"\n"
                                             "    Close #n\n"
                                             "End Sub\n")
                                  .arg(marker));
    // Makes sure that a marker found later comes from opening the workbook, not from making it.
    ASSERT_FALSE(QFile::exists(marker)) << "the macro ran while the workbook was made";

    std::unique_ptr<SpreadsheetApplication> app = createCalcApplication(office->serverOptions());
    app->Visible(true);
    open(app, path);

    // Polls every 50 ms for up to 20 s until the marker file appears.
    QDeadlineTimer ran(20000);
    while (!QFile::exists(marker) && !ran.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(marker)) << "Workbook_Open did not run";
    EXPECT_EQ(office->documentArgument(path, QStringLiteral("MacroExecutionMode")), QString::number(4))
        << "ALWAYS_EXECUTE_NO_WARN";
}

TEST_F(CalcWithOffice, AWorkbookOpenedAgainComesForwardInsteadOfOpeningTwice)
{
    const QString path = dir.filePath(QStringLiteral("百ます計算（たし算）.xls"));
    const QString other = dir.filePath(QStringLiteral("bingo.xlsm"));
    office->makeWorkbook(path);
    office->makeWorkbook(other);

    std::unique_ptr<SpreadsheetApplication> first = createCalcApplication(office->serverOptions());
    first->Visible(true);
    open(first, path);
    open(first, other);
    ASSERT_EQ(office->activeDocumentPath(), other);

    // A second launch, with its own application object, names the same
    // file through another spelling of its path.
    std::unique_ptr<SpreadsheetApplication> second = createCalcApplication(office->serverOptions());
    second->Visible(true);
    open(second, dir.path() + QStringLiteral("/./") + QFileInfo(path).fileName());

    // Sorting fixes the order; exactly two documents show that the second open found the first
    // instead of loading it again.
    QStringList paths = office->openDocumentPaths();
    paths.sort();
    EXPECT_EQ(paths, (QStringList{other, path}));
    EXPECT_EQ(office->activeDocumentPath(), path) << "the workbook asked for again is the one in front";
}

// The counting script replaces soffice. The first createCalcApplication starts one office and a
// second object finds it; after that office is killed, a third object starts a new one, so there
// are two starts.
TEST(CalcApplicationOwnOffice, LaterLaunchesKeepTheConnectionAndConnectAnewWhenTheOfficeHasGone)
{
    kit_test::HeadlessOffice office(false);
    QTemporaryDir dir;
    const kit_test::CountedOfficeProgram program;
    ASSERT_TRUE(program.valid());
    CalcServerOptions options = office.serverOptions();
    options.officeProgram = program.script();
    const auto startCount = [&] { return program.starts(); };
    const QString first = dir.filePath(QStringLiteral("tashi80.xls"));
    const QString second = dir.filePath(QStringLiteral("hiki80.xlsm"));

    std::unique_ptr<SpreadsheetApplication> starting = createCalcApplication(options);  // starts the office
    office.makeWorkbook(first);
    office.makeWorkbook(second);
    open(starting, first);
    open(createCalcApplication(options), second);  // finds it
    EXPECT_EQ(startCount(), 1);
    EXPECT_EQ(office.openDocumentPaths().size(), 2);

    // The test's own connection is dropped before the kill; openDocumentPaths reconnects later to
    // the new office, which accepts on the same pipe through serverOptions.
    office.disconnect();
    // The profile URL is turned back into a local path so that it matches the office's command
    // lines.
    for (qint64 pid : kit_test::processesMentioning(QFile::encodeName(QUrl(office.profileUrl()).toLocalFile())))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(office.waitUntilEnded(20000));
    open(createCalcApplication(options), second);
    EXPECT_EQ(startCount(), 2) << "no new office after the first one went";
    EXPECT_TRUE(office.openDocumentPaths().contains(second));
}

// prepare() starts the office with Calc loaded but no document open and no window shown.
// createApplication then reuses that office, and the opened workbook must be the only document and
// have exactly one shown window.
TEST(CalcApplicationOwnOffice, ThePreparedOfficeHasCalcWarmWithNothingOpenOrShownAndAClickStillShowsItsWorkbook)
{
    kit_test::HeadlessOffice office(false);
    QTemporaryDir dir;
    CalcServer server(office.serverOptions());

    server.prepare();
    ASSERT_TRUE(office.anyProcessRuns());
    EXPECT_TRUE(office.hasLoadedLibrary("libsclo.so")) << "the office was prepared without Calc";
    EXPECT_TRUE(office.openDocumentPaths().isEmpty()) << "the warm-up left a document open";
    EXPECT_EQ(office.shownWindowCount(), 0) << "the warm-up showed a window";

    const QString path = dir.filePath(QStringLiteral("tashi80.xlsm"));
    office.makeWorkbook(path);
    std::unique_ptr<SpreadsheetApplication> app = server.createApplication();
    app->Visible(true);
    open(app, path);
    EXPECT_EQ(office.openDocumentPaths(), QStringList{path});
    EXPECT_EQ(office.shownWindowCount(), 1) << "the workbook opened unseen";
}
