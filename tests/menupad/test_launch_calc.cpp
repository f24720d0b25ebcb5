// The launch against the real LibreOffice, headless with its own profile:
// one office for the whole table. "Opened" means the office lists the
// workbook among its documents.
#include "menupad/catalogue.h"
#include "menupad/launch.h"
#include "platform/spreadsheet/document_lock.h"
#include "recording_launch_host.h"
#include "tests/platform/spreadsheet/headless_office.h"
#include "tests/support/catalogue_lookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <pwd.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace menupad;

namespace {

// What place writes at a path: a copy of one of the two template workbooks, a damaged file,
// comma-separated text, or a folder in a file's place.
enum class Kind { Xls, Xlsm, Damaged, Text, Folder };

// One item a case puts into a program folder, by a path relative to that folder; readOnly takes
// away write permission once the item is placed.
struct Placed {
    QString relativePath;
    Kind kind;
    bool readOnly = false;
};

// The suite shares one headless office and one pair of template workbooks across its tests. Tests
// that end, stop or time out an office make a HeadlessOffice of their own, so the shared one keeps
// running.
class LaunchWithCalc : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        office = new kit_test::HeadlessOffice(true);
        templates = new QTemporaryDir;
        // The templates are made by the office itself, so they are workbooks it opens, and each
        // Xls and Xlsm item is a copy of one of them.
        office->makeWorkbook(templates->filePath(QStringLiteral("template.xls")));
        office->makeWorkbook(templates->filePath(QStringLiteral("template.xlsm")));
    }
    static void TearDownTestSuite()
    {
        delete templates;
        delete office;
    }

    // Places one item and asserts on each step, so a case whose files could not be made stops
    // there instead of testing the launch.
    static void place(const QString& folder, const Placed& item)
    {
        const QString path = QDir(folder).filePath(item.relativePath);
        // The parent folders are made first, for items such as the お金 workbooks that lie in a
        // subfolder.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        switch (item.kind) {
        case Kind::Xls:
            ASSERT_TRUE(QFile::copy(templates->filePath(QStringLiteral("template.xls")), path));
            break;
        case Kind::Xlsm:
            ASSERT_TRUE(QFile::copy(templates->filePath(QStringLiteral("template.xlsm")), path));
            break;
        case Kind::Damaged: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // A short header followed by 500 filler bytes: a file under the workbook's name that
            // the office cannot load.
            file.write(QByteArray("PK\x03\x04", 4) + QByteArray(500, '\x55'));
            break;
        }
        case Kind::Text: {  // a table as comma-separated text
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Readable text that is no workbook, so a name ending in .xls or .xlsm alone must not
            // open it.
            file.write("名前,点数\n山田,80\n");
            break;
        }
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        }
        if (item.readOnly) {
            // Read permission only, for owner, group and others; the mode bits let no one write.
            ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
    }

    static kit_test::HeadlessOffice* office;
    static QTemporaryDir* templates;
};
kit_test::HeadlessOffice* LaunchWithCalc::office = nullptr;
QTemporaryDir* LaunchWithCalc::templates = nullptr;

}  // namespace

TEST_F(LaunchWithCalc, OpensTheRightWorkbookOrTakesTheFailurePath)
{
    // Each case names a catalogue button, the items placed in a fresh program folder, and the
    // workbook expected to be open, or an empty path with the message the host must get instead.
    // The cases show that .xlsm wins over .xls and that a folder by the .xlsm's name is passed
    // over. A damaged .xlsm fails even with a good .xls beside it. The お金 workbooks are found only
    // in their own folders.
    const struct {
        const char* name;
        const char* button;
        std::vector<Placed> placed;
        QString opened;  // relative path, or empty for the failure path
        // Most failure cases are a missing workbook, so that is the default and only the
        // unreadable cases name their message.
        const char* message = "missing workbook";  // on the failure path
    } cases[] = {
        {"both present", "bingo", {{"bingo.xlsm", Kind::Xlsm}, {"bingo.xls", Kind::Xls}}, "bingo.xlsm"},
        {"only .xls", "bingo", {{"bingo.xls", Kind::Xls}}, "bingo.xls"},
        {"only .xlsm", "bingo", {{"bingo.xlsm", Kind::Xlsm}}, "bingo.xlsm"},
        {"neither", "bingo", {}, ""},
        {"a folder named like the .xlsm",
         "bingo",
         {{"bingo.xlsm", Kind::Folder}, {"bingo.xls", Kind::Xls}},
         "bingo.xls"},
        {"read-only .xlsm", "kuku80", {{"九九80.xlsm", Kind::Xlsm, true}}, "九九80.xlsm"},
        {"damaged .xlsm",
         "bingo",
         {{"bingo.xlsm", Kind::Damaged}, {"bingo.xls", Kind::Xls}},
         "",
         "unreadable workbook"},
        {"text named .xls", "bingo", {{"bingo.xls", Kind::Text}}, "", "unreadable workbook"},
        {"a CSV renamed .xlsm", "bingo", {{"bingo.xlsm", Kind::Text}}, "", "unreadable workbook"},
        {"お金１ in its folder",
         "okane1",
         {{"お金の計算１/お金の計算１.xlsm", Kind::Xlsm}},
         "お金の計算１/お金の計算１.xlsm"},
        {"お金２ in its folder",
         "okane2",
         {{"お金の計算２/お金の計算２.xls", Kind::Xls}},
         "お金の計算２/お金の計算２.xls"},
        {"お金３ in its folder",
         "okane3",
         {{"お金の計算３/お金の計算３.xlsm", Kind::Xlsm}},
         "お金の計算３/お金の計算３.xlsm"},
        {"お金 beside the program is not seen", "okane1", {{"お金の計算１.xlsm", Kind::Xlsm}}, ""},
        {"long Japanese name",
         "waria30",
         {{"あまりのあるわり算30（あまりを出すとき繰り下がり）.xls", Kind::Xls}},
         "あまりのあるわり算30（あまりを出すとき繰り下がり）.xls"},
    };
    // One server for every case, talking to the suite's shared office.
    platform::CalcServer server(office->serverOptions());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir programFolder;
        for (const Placed& item : c.placed)
            place(programFolder.path(), item);
        // Option 1, and each opened case expects a minimise call to be recorded.
        kit_test::RecordingLaunchHost host(1);

        const LaunchResult result = launchWorkbook(*kit_test::findCatalogueEntry(QString::fromUtf8(c.button)),
                                                   programFolder.path(), server, host);

        if (c.opened.isEmpty()) {
            EXPECT_EQ(result, LaunchResult::WorkbookFailed);
            EXPECT_EQ(host.events, QStringList{QStringLiteral("message: ") + QString::fromUtf8(c.message)});
            // A failed launch must leave no document open in the office.
            EXPECT_TRUE(office->openDocumentPaths().isEmpty()) << office->openDocumentPaths().join(' ').toStdString();
        } else {
            EXPECT_EQ(result, LaunchResult::Opened);
            EXPECT_EQ(office->openDocumentPaths(), QStringList{programFolder.filePath(c.opened)});
            EXPECT_TRUE(host.minimised());
        }
        // Closed after each case, so the next case's openDocumentPaths lists only its own
        // workbook.
        office->closeAllDocuments();
    }
    // After all the cases the shared office must still run: a launch does not end an office it did
    // not start.
    EXPECT_TRUE(office->anyProcessRuns()) << "the launch ended an office it had not started";
}

TEST_F(LaunchWithCalc, AWorkbookInAKitFolderNobodyMayWriteToOpensReadOnly)
{
    // A read-only mount of the kit folder refuses writing even to root, as
    // a kit installed by root does to a teacher.
    QTemporaryDir kit;
    place(kit.path(), {QStringLiteral("九九80.xlsm"), Kind::Xlsm});
    QTemporaryDir readOnlyKit;
    const QByteArray source = QFile::encodeName(kit.path());
    const QByteArray target = QFile::encodeName(readOnlyKit.path());
    // Bind mounts need privileges. Without them the test is skipped rather than failed.
    if (::mount(source.constData(), target.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "bind mounts need root";
    // The guard unmounts even when an assertion below returns early.
    const auto unmount = qScopeGuard([&] { ::umount(target.constData()); });
    // A bind mount is made writable, and the read-only flag takes effect only on a remount of it.
    ASSERT_EQ(::mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);

    platform::CalcServer server(office->serverOptions());
    kit_test::RecordingLaunchHost host(0);
    const QString path = readOnlyKit.filePath(QStringLiteral("九九80.xlsm"));
    EXPECT_EQ(launchWorkbook(*kit_test::findCatalogueEntry(QStringLiteral("kuku80")), readOnlyKit.path(), server, host),
              LaunchResult::Opened);
    // No message may reach the host: a workbook in a folder no one can write to opens without
    // complaint.
    EXPECT_TRUE(host.events.filter(QStringLiteral("message")).isEmpty());
    EXPECT_EQ(office->openDocumentPaths(), QStringList{path});
    EXPECT_TRUE(office->documentIsReadOnly(path));
    office->closeAllDocuments();
}

namespace {

// The login the office writes into its lock files.
QString thisLogin()
{
    // Empty when the effective user has no passwd entry.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// What the office writes beside a document it has open for editing.
void writeLock(const QString& documentPath, const QString& host, const QString& profileUrl)
{
    QFile lock(platform::documentLockPath(documentPath));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lock carries this process's login in every case, so the cases below differ only in the
    // host and profile they name.
    lock.write(QStringLiteral("Teacher,%1,%2,13.12.2026 08:15,%3;").arg(thisLogin(), host, profileUrl).toUtf8());
}

// A process that looks like an office running with a profile: named
// soffice.bin, with -env:UserInstallation on its command line.
class StandInOffice {
public:
    // A copy of the shell named soffice.bin that loops forever. The profile argument comes after
    // the script, where sh takes it as $0, but it still shows on the process's command line, where
    // a search by profile finds it.
    explicit StandInOffice(const QString& profileUrl)
    {
        const QString program = dir_.filePath(QStringLiteral("soffice.bin"));
        QFile::copy(QStringLiteral("/bin/sh"), program);
        process_.start(program,
                       {QStringLiteral("-c"), QStringLiteral("while :; do sleep 1; done"),
                        QStringLiteral("-env:UserInstallation=") + profileUrl});
        process_.waitForStarted();
    }
    ~StandInOffice()
    {
        // Killed, not asked to end, since the loop never ends by itself.
        process_.kill();
        process_.waitForFinished();
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

QString profileFolder(const kit_test::HeadlessOffice& office)
{
    // The profile URL as a local path, the form that processesMentioning searches command lines
    // for.
    return QUrl(office.profileUrl()).toLocalFile();
}

void signalOffice(const kit_test::HeadlessOffice& office, int signal)
{
    // Signals each process whose command line mentions the office's profile folder, which reaches
    // the office's processes without knowing their ids.
    for (qint64 pid : kit_test::processesMentioning(QFile::encodeName(profileFolder(office))))
        ::kill(static_cast<pid_t>(pid), signal);
}

// A workbook the office takes seconds to load: an Excel 2007 file of rows
// three numbers wide, written as the office reads it.
void writeLargeWorkbook(const QString& path, int rows)
{
    QTemporaryDir parts;
    const auto write = [&](const QString& name, const QByteArray& content) {
        QDir(parts.path()).mkpath(QFileInfo(parts.filePath(name)).path());
        QFile file(parts.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // The four small package parts only lead from the package to one sheet; all of the size is in
    // the sheet's rows.
    write(
        QStringLiteral("[Content_Types].xml"),
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)");
    write(
        QStringLiteral("_rels/.rels"),
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    write(
        QStringLiteral("xl/workbook.xml"),
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    write(
        QStringLiteral("xl/_rels/workbook.xml.rels"),
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)");
    QByteArray sheet(
        R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)");
    for (int row = 1; row <= rows; ++row) {
        sheet += "<row r=\"" + QByteArray::number(row) + "\">";
        for (int column = 0; column < 3; ++column)
            sheet += "<c><v>" + QByteArray::number(row * 3 + column) + "</v></c>";
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    write(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    QProcess zip;
    zip.setWorkingDirectory(parts.path());
    // Run inside the parts folder with "." as the source, so the paths in the archive start at the
    // package root, where [Content_Types].xml belongs. The zip program must be installed.
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), path, QStringLiteral(".")});
    // A failed or timed-out zip stops the test here instead of giving the launch a missing
    // workbook.
    ASSERT_TRUE(zip.waitForFinished(60000) && zip.exitCode() == 0);
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // Polls every 20 ms, and a last check after the time is up catches a condition met during the
    // final sleep. With timeoutMs 30000 it checks up to 1501 times.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}

// The launch on a thread of its own, so a test can act while it waits.
struct LaunchInBackground {
    // The task reaches host through this. host is declared before result, so it is built before
    // the thread starts.
    LaunchInBackground(const char* button, const QString& folder, platform::SpreadsheetServer& server)
        : result(std::async(std::launch::async, [this, button, folder, &server] {
              return launchWorkbook(*kit_test::findCatalogueEntry(QString::fromUtf8(button)), folder, server, host);
          }))
    {
    }
    // True when the launch has returned within timeoutMs.
    bool returnedWithin(int timeoutMs)
    {
        // Only waits, without taking the result, so get can still be called afterwards.
        return result.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
    }

    kit_test::RecordingLaunchHost host{0};
    // Destroyed before host, and a future from std::async waits for its task when destroyed, so
    // the launch thread is done before host goes.
    std::future<LaunchResult> result;
};

}  // namespace

TEST_F(LaunchWithCalc, AWorkbookLockedByTheSameLoginElsewhereOpensReadOnlyOrForEditingWhenTheLockIsStale)
{
    const QString runningProfile = QStringLiteral("file:///home/teacher/.config/libreoffice/4-running");
    StandInOffice running(runningProfile);
    // The login is the same in every case. A lock from another host, or from this host with a
    // profile a process runs with, opens the workbook read-only. A lock from this host whose
    // profile no process has is stale, and the workbook opens for editing.
    const struct {
        const char* name;
        QString host;
        QString profileUrl;
        bool readOnly;
    } cases[] = {
        {"another PC", QStringLiteral("kit-other-pc"), QStringLiteral("file:///home/teacher/.config/libreoffice/4"),
         true},
        {"this PC, a profile an office runs with", QSysInfo::machineHostName(), runningProfile, true},
        {"this PC, a profile no office runs with (stale)", QSysInfo::machineHostName(),
         QStringLiteral("file:///home/teacher/.config/libreoffice/4-gone"), false},
    };
    platform::CalcServer server(office->serverOptions());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir kit;
        place(kit.path(), {QStringLiteral("九九80.xlsm"), Kind::Xlsm});
        const QString path = kit.filePath(QStringLiteral("九九80.xlsm"));
        writeLock(path, c.host, c.profileUrl);
        kit_test::RecordingLaunchHost host(0);

        EXPECT_EQ(launchWorkbook(*kit_test::findCatalogueEntry(QStringLiteral("kuku80")), kit.path(), server, host),
                  LaunchResult::Opened);
        // Neither case may bother the teacher with a message: read-only or not, the workbook
        // simply opens.
        EXPECT_TRUE(host.events.filter(QStringLiteral("message")).isEmpty()) << host.events.join(' ').toStdString();
        ASSERT_EQ(office->openDocumentPaths(), QStringList{path});
        EXPECT_EQ(office->documentIsReadOnly(path), c.readOnly);
        office->closeAllDocuments();
    }
}

TEST_F(LaunchWithCalc, AnOfficeThatEndsWhileStartingEndsTheLaunchAtOnceWithItsOwnMessage)
{
    // An office of its own, since this test kills it.
    kit_test::HeadlessOffice office(false);
    QTemporaryDir kit;
    place(kit.path(), {QStringLiteral("bingo.xls"), Kind::Xls});
    platform::CalcServerOptions options = office.serverOptions();
    // A long answer limit, so a return within the 60 s below can only come from the launch
    // noticing that the office ended.
    options.answerTimeLimit = std::chrono::seconds(180);
    platform::CalcServer server(options);

    LaunchInBackground launch("bingo", kit.path(), server);
    // Waits until the launch has started the office, then lets it run briefly into its start-up
    // before killing it.
    ASSERT_TRUE(waitFor([&] { return office.anyProcessRuns(); }, 30000));
    QThread::msleep(300);
    signalOffice(office, SIGKILL);
    // Well inside the time limit the office was given: the launch stopped
    // waiting when the office ended.
    ASSERT_TRUE(launch.returnedWithin(60000)) << "the launch waits on for an office that has ended";
    // Ended while starting, the office counts as not found.
    EXPECT_EQ(launch.result.get(), LaunchResult::ApplicationNotFound);
    EXPECT_EQ(launch.host.events, QStringList{QStringLiteral("message: office ended")});
}

TEST_F(LaunchWithCalc, AnOfficeThatEndsDuringTheLoadIsSaidToHaveEnded)
{
    kit_test::HeadlessOffice office(false);
    QTemporaryDir kit;
    const QString path = kit.filePath(QStringLiteral("bingo.xlsm"));
    // 200000 rows, so the load lasts long enough for the office to be killed while it runs.
    writeLargeWorkbook(path, 200000);
    platform::CalcServer server(office.serverOptions());

    LaunchInBackground launch("bingo", kit.path(), server);
    // The office writes its lock file as it begins to load.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(platform::documentLockPath(path)); }, 120000));
    signalOffice(office, SIGKILL);
    ASSERT_TRUE(launch.returnedWithin(60000));
    // Ended during the load rather than the start, so the workbook is counted as failed, yet the
    // message is the same as in the test above.
    EXPECT_EQ(launch.result.get(), LaunchResult::WorkbookFailed);
    EXPECT_EQ(launch.host.events, QStringList{QStringLiteral("message: office ended")});
}

TEST_F(LaunchWithCalc, AFrozenOfficeIsGivenATimeLimitForTheLoadTheQuitAndTheNextLaunch)
{
    kit_test::HeadlessOffice office(false);
    QTemporaryDir kit;
    const QString path = kit.filePath(QStringLiteral("bingo.xlsm"));
    writeLargeWorkbook(path, 200000);
    place(kit.path(), {QStringLiteral("10回ひき算.xls"), Kind::Xls});
    platform::CalcServerOptions options = office.serverOptions();
    // Five-second limits, so the frozen load and the next launch both give up well inside the 90 s
    // waits below.
    options.openTimeLimit = std::chrono::seconds(5);
    options.callTimeLimit = std::chrono::seconds(5);
    platform::CalcServer server(options);
    // Declared after office, so SIGCONT is sent before the office's destructor runs, even after a
    // failed assertion.
    const auto thaw = qScopeGuard([&] { signalOffice(office, SIGCONT); });

    LaunchInBackground frozenInLoad("bingo", kit.path(), server);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(platform::documentLockPath(path)); }, 120000));
    // SIGSTOP freezes the office without ending it, so only the time limits can end the waits.
    signalOffice(office, SIGSTOP);
    ASSERT_TRUE(frozenInLoad.returnedWithin(90000)) << "the launch waits for a frozen office";
    EXPECT_EQ(frozenInLoad.result.get(), LaunchResult::WorkbookFailed);
    EXPECT_EQ(frozenInLoad.host.events, QStringList{QStringLiteral("message: office not answering")});

    // With the office still stopped, the next launch must also give up within its limit instead of
    // waiting on the same office.
    LaunchInBackground next("hiki10", kit.path(), server);
    ASSERT_TRUE(next.returnedWithin(90000)) << "the next launch waits for a frozen office";
    EXPECT_EQ(next.host.events, QStringList{QStringLiteral("message: office not answering")});
    signalOffice(office, SIGKILL);  // the destructor cannot end a stopped office by asking it
}

TEST_F(LaunchWithCalc, TheOfficeStartedByALaunchRunsInTheHomeFolderNotTheKitFolder)
{
    kit_test::HeadlessOffice office(false);
    QTemporaryDir kit;
    place(kit.path(), {QStringLiteral("bingo.xls"), Kind::Xls});
    platform::CalcServer server(office.serverOptions());
    // Started from the kit folder, as its desktop entry and script start it.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(kit.path()));
    // The working folder is process-wide, so it is restored even on an early return, before later
    // tests run.
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    kit_test::RecordingLaunchHost host(0);

    ASSERT_EQ(launchWorkbook(*kit_test::findCatalogueEntry(QStringLiteral("bingo")), kit.path(), server, host),
              LaunchResult::Opened);
    // Found by the profile folder on their command lines, these are the office processes the
    // launch started.
    const QList<qint64> processes = kit_test::processesMentioning(QFile::encodeName(profileFolder(office)));
    ASSERT_FALSE(processes.isEmpty());
    for (qint64 pid : processes) {
        // Each process's working folder, read through /proc and made canonical on both sides so
        // that links in either path do not matter.
        const QString folder = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath();
        EXPECT_EQ(folder, QFileInfo(QDir::homePath()).canonicalFilePath()) << pid;
    }
}
