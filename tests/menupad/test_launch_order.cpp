// The launch's calls to the spreadsheet application, in order, against the
// recording spreadsheet server; and how the workbook path is chosen.
#include "menupad/launch.h"
#include "platform/spreadsheet/recording_spreadsheet.h"
#include "recording_launch_host.h"
#include "tests/support/catalogue_lookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace menupad;

namespace {

// Makes any missing parent folders first, then creates an empty file. A failed open fails the
// test, but the ASSERT only returns from this helper, so the test body carries on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Looks up the catalogue entry by its button name and records a test failure when the name is not
// in the catalogue.
const CatalogueEntry& entry(const char* button)
{
    const CatalogueEntry* found = kit_test::findCatalogueEntry(QString::fromUtf8(button));
    EXPECT_NE(found, nullptr) << button;
    return *found;
}

using platform::SpreadsheetCall;
using Calls = std::vector<SpreadsheetCall>;

// The whole call sequence of a launch that succeeds: create, show, then open the given path.
// Nothing follows the open, so a quit here would make a comparison fail.
Calls successfulCalls(const QString& path)
{
    return {SpreadsheetCall::create(), SpreadsheetCall::visible(true), SpreadsheetCall::open(path)};
}

// Ignores the path: any Open call at all counts.
bool opensAny(const Calls& calls)
{
    return std::any_of(calls.begin(), calls.end(),
                       [](const SpreadsheetCall& call) { return call.kind == SpreadsheetCall::Kind::Open; });
}

// Each test gets a fresh temporary program folder and a recording server. Tests set that server to
// fail at chosen call kinds.
class LaunchOrder : public ::testing::Test {
protected:
    QTemporaryDir folder;
    platform::RecordingSpreadsheetServer server;
};

}  // namespace

// Option 0 and option 2 leave the window as it is; only option 1 minimises it. The sequence of
// spreadsheet calls is the same for all three options.
TEST_F(LaunchOrder, OpensAfterShowingAndMinimisesOnlyForOptionOne)
{
    touch(folder.filePath(QStringLiteral("bingo.xlsm")));
    const struct {
        int option;
        bool minimised;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // A new recorder for each option keeps one case's calls out of the next case's comparison.
        platform::RecordingSpreadsheetServer recorder;
        kit_test::RecordingLaunchHost host(c.option);

        EXPECT_EQ(launchWorkbook(entry("bingo"), folder.path(), recorder, host), LaunchResult::Opened);
        EXPECT_EQ(recorder.calls(), successfulCalls(folder.filePath(QStringLiteral("bingo.xlsm"))));
        EXPECT_EQ(host.minimised(), c.minimised);
        EXPECT_FALSE(host.events.join(' ').contains(QStringLiteral("message")));
    }
}

TEST_F(LaunchOrder, AFailedOpenQuitsTheApplicationItselfThenShowsTheMessageAndDoesNotMinimise)
{
    // The open fails, so the launch must add a quit after the three normal calls. It then reports
    // the workbook as failed.
    server.failAt(SpreadsheetCall::Kind::Open);
    kit_test::RecordingLaunchHost host(1);

    EXPECT_EQ(launchWorkbook(entry("kuku80"), folder.path(), server, host), LaunchResult::WorkbookFailed);
    // No 九九80.xlsm exists in the folder, so the launch opens the .xls path, even though that file
    // is absent too.
    Calls expected = successfulCalls(folder.filePath(QStringLiteral("九九80.xls")));
    expected.push_back(SpreadsheetCall::quit());
    EXPECT_EQ(server.calls(), expected);
    EXPECT_EQ(host.events, QStringList{QStringLiteral("message: missing workbook")});
}

TEST_F(LaunchOrder, AFailedShowTakesTheFailurePathBeforeAnyOpen)
{
    // If showing fails, the sequence still ends in a quit, and no open is ever attempted.
    server.failAt(SpreadsheetCall::Kind::Visible);
    kit_test::RecordingLaunchHost host(0);

    EXPECT_EQ(launchWorkbook(entry("jigu1"), folder.path(), server, host), LaunchResult::WorkbookFailed);
    EXPECT_EQ(server.calls().back(), SpreadsheetCall::quit());
    EXPECT_FALSE(opensAny(server.calls()));
    EXPECT_EQ(host.events, QStringList{QStringLiteral("message: missing workbook")});
}

TEST_F(LaunchOrder, AQuitThatFailsStillShowsTheMessage)
{
    // As when the application has already gone away.
    server.failAt(SpreadsheetCall::Kind::Open);
    // With both the open and the quit failing, the result and the message are the same as when
    // only the open fails.
    server.failAt(SpreadsheetCall::Kind::Quit);
    kit_test::RecordingLaunchHost host(0);

    EXPECT_EQ(launchWorkbook(entry("bingo"), folder.path(), server, host), LaunchResult::WorkbookFailed);
    EXPECT_EQ(host.events, QStringList{QStringLiteral("message: missing workbook")});
}

TEST_F(LaunchOrder, NoApplicationShowsItsOwnMessageAndMakesNoOtherCall)
{
    // When creation fails, the recorder holds that single call, with no quit after it. The message
    // differs from the workbook-failure one.
    server.failAt(SpreadsheetCall::Kind::Create);
    kit_test::RecordingLaunchHost host(1);

    EXPECT_EQ(launchWorkbook(entry("bingo"), folder.path(), server, host), LaunchResult::ApplicationNotFound);
    EXPECT_EQ(server.calls(), Calls{SpreadsheetCall::create()});
    EXPECT_EQ(host.events, QStringList{QStringLiteral("message: application not found")});
}

// An .xlsm wins only when it is a regular file; a folder named bingo.xlsm does not count.
// Otherwise the .xls path is returned without checking that it exists. For okane2 the stem
// includes a subfolder, so an .xlsm at the top level is not found, and the subfolder's .xls path
// is chosen.
TEST(WorkbookPath, PrefersARegularXlsmFileElseTheXlsPathUnlookedUp)
{
    const struct {
        const char* button;
        QStringList files;  // made as files below the program folder
        QStringList folders;  // made as folders
        QString chosen;
    } cases[] = {
        {"bingo", {"bingo.xlsm", "bingo.xls"}, {}, "bingo.xlsm"},
        {"bingo", {"bingo.xls"}, {}, "bingo.xls"},
        {"bingo", {"bingo.xlsm"}, {}, "bingo.xlsm"},
        {"bingo", {}, {}, "bingo.xls"},
        {"bingo", {"bingo.xls"}, {"bingo.xlsm"}, "bingo.xls"},
        {"okane2", {"お金の計算２/お金の計算２.xlsm"}, {}, "お金の計算２/お金の計算２.xlsm"},
        {"okane2", {"お金の計算２.xlsm"}, {}, "お金の計算２/お金の計算２.xls"},
        {"waria100",
         {"あまりのあるわり算100（あまりを出すとき繰り下がり）.xlsm"},
         {},
         "あまりのあるわり算100（あまりを出すとき繰り下がり）.xlsm"},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        SCOPED_TRACE(c.chosen.toStdString());
        for (const QString& file : c.files)
            touch(folder.filePath(file));
        for (const QString& sub : c.folders)
            ASSERT_TRUE(QDir(folder.path()).mkpath(sub));
        // Each expected path is relative, so it is resolved against the case's own temporary
        // folder.
        EXPECT_EQ(chooseWorkbookPath(folder.path(), entry(c.button)), folder.filePath(c.chosen));
    }
}

TEST(WorkbookPath, AReadOnlyXlsmCountsAsPresent)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bingo.xlsm"));
    touch(path);
    // Leaves only read permissions, so the file cannot be written. It must still be chosen.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(chooseWorkbookPath(folder.path(), entry("bingo")), path);
}

TEST(Catalogue, HoldsThirtySixUniqueButtonsInOrderWithFolderSeparatorsOnlyInTheMoneyStems)
{
    QStringList buttons;
    // Each entry's order must equal its index, so the array order is the catalogue order.
    for (int i = 0; i < kCatalogueSize; ++i) {
        const CatalogueEntry& e = catalogue()[i];
        EXPECT_EQ(e.order, i);
        buttons << e.buttonName();
        EXPECT_FALSE(e.workbookStem().contains(QLatin1Char('\\')));
        // A '/' in the stem must appear exactly when the button name starts with "okane", and no
        // stem may use '\\'.
        EXPECT_EQ(e.workbookStem().contains(QLatin1Char('/')), e.buttonName().startsWith(QStringLiteral("okane")))
            << e.button;
    }
    // Any duplicate button name would make the list shorter than kCatalogueSize after this call.
    buttons.removeDuplicates();
    EXPECT_EQ(buttons.size(), kCatalogueSize);
    // Index 13 holds the first money entry, whose stem is a folder plus a file of the same name.
    EXPECT_EQ(catalogue()[13].workbookStem(), QStringLiteral("お金の計算１/お金の計算１"));
}
