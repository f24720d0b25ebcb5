// The launch's calls to the spreadsheet application, in order, against the
// recording automation server; and how the workbook path is chosen.
#include "menupad/launch.h"
#include "platform/spreadsheet/recording_automation.h"
#include "recording_launch_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace menupad;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

const CatalogueEntry& entry(const char* button)
{
    const CatalogueEntry* found = findCatalogueEntry(QString::fromUtf8(button));
    EXPECT_NE(found, nullptr) << button;
    return *found;
}

QStringList successfulCalls(const QString& path)
{
    return {
        "create Excel.Application",
        "Excel.Application: get Application",
        "Excel.Application.Application: set Visible = true",
        "Excel.Application: get Application",
        "Excel.Application.Application: get Workbooks",
        "Excel.Application.Application.Workbooks: call Open(FileName = \"" + path + "\")",
    };
}

class LaunchOrder : public ::testing::Test {
protected:
    void SetUp() override { server->registerAs(registry, QStringLiteral("Excel.Application")); }

    QTemporaryDir folder;
    platform::AutomationRegistry registry;
    std::shared_ptr<platform::RecordingAutomationServer> server = platform::RecordingAutomationServer::make();
};

}  // namespace

TEST_F(LaunchOrder, OpensAfterShowingAndMinimisesOnlyForOptionOne)
{
    touch(folder.filePath(QStringLiteral("bingo.xlsm")));
    const struct {
        int option;
        bool minimised;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        auto recorder = platform::RecordingAutomationServer::make();
        platform::AutomationRegistry own;
        recorder->registerAs(own, QStringLiteral("Excel.Application"));
        kit_test::RecordingLaunchHost host(c.option);

        EXPECT_EQ(launchWorkbook(entry("bingo"), folder.path(), own, host), LaunchResult::Opened);
        EXPECT_EQ(recorder->log(), successfulCalls(folder.filePath(QStringLiteral("bingo.xlsm"))));
        EXPECT_EQ(host.minimised(), c.minimised);
        EXPECT_FALSE(host.events.join(' ').contains(QStringLiteral("message")));
    }
}

TEST_F(LaunchOrder, AFailedOpenQuitsTheApplicationItselfThenShowsTheMessageAndDoesNotMinimise)
{
    server->failAt(QStringLiteral("Open"));
    kit_test::RecordingLaunchHost host(1);

    EXPECT_EQ(launchWorkbook(entry("kuku80"), folder.path(), registry, host), LaunchResult::WorkbookFailed);
    EXPECT_EQ(server->log(),
              successfulCalls(folder.filePath(QStringLiteral("九九80.xls")))
                  << QStringLiteral("Excel.Application: call quit()"));
    EXPECT_EQ(host.events, QStringList{QStringLiteral("message: missing workbook")});
}

TEST_F(LaunchOrder, AFailedShowTakesTheFailurePathBeforeAnyOpen)
{
    server->failAt(QStringLiteral("Visible"));
    kit_test::RecordingLaunchHost host(0);

    EXPECT_EQ(launchWorkbook(entry("jigu1"), folder.path(), registry, host), LaunchResult::WorkbookFailed);
    EXPECT_EQ(server->log().last(), QStringLiteral("Excel.Application: call quit()"));
    EXPECT_FALSE(server->log().join('\n').contains(QStringLiteral("Open")));
    EXPECT_EQ(host.events, QStringList{QStringLiteral("message: missing workbook")});
}

// An application whose quit fails, as when it has already gone away.
struct QuitFails : platform::AutomationObject {
    platform::AutomationObjectPtr inner;
    platform::AutomationValue getProperty(const QString& n) override { return inner->getProperty(n); }
    void setProperty(const QString& n, const platform::AutomationValue& v) override { inner->setProperty(n, v); }
    platform::AutomationValue call(const QString& m, const std::vector<platform::NamedArgument>& a) override
    {
        if (platform::sameAutomationName(m, QStringLiteral("quit")))
            throw platform::AutomationError(QStringLiteral("the application has gone"));
        return inner->call(m, a);
    }
};

TEST_F(LaunchOrder, AQuitThatFailsStillShowsTheMessage)
{
    server->failAt(QStringLiteral("Open"));
    platform::AutomationRegistry wrapped;
    wrapped.registerServer(QStringLiteral("Excel.Application"), [&] {
        auto object = std::make_shared<QuitFails>();
        object->inner = registry.create(QStringLiteral("Excel.Application"));
        return object;
    });
    kit_test::RecordingLaunchHost host(0);

    EXPECT_EQ(launchWorkbook(entry("bingo"), folder.path(), wrapped, host), LaunchResult::WorkbookFailed);
    EXPECT_EQ(host.events, QStringList{QStringLiteral("message: missing workbook")});
}

TEST_F(LaunchOrder, NoApplicationShowsItsOwnMessageAndMakesNoOtherCall)
{
    server->failAt(QStringLiteral("Excel.Application"));
    kit_test::RecordingLaunchHost host(1);

    EXPECT_EQ(launchWorkbook(entry("bingo"), folder.path(), registry, host), LaunchResult::ApplicationNotFound);
    EXPECT_EQ(server->log(), QStringList{QStringLiteral("create Excel.Application")});
    EXPECT_EQ(host.events, QStringList{QStringLiteral("message: application not found")});
}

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
        EXPECT_EQ(chooseWorkbookPath(folder.path(), entry(c.button)), folder.filePath(c.chosen));
    }
}

TEST(WorkbookPath, AReadOnlyXlsmCountsAsPresent)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bingo.xlsm"));
    touch(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(chooseWorkbookPath(folder.path(), entry("bingo")), path);
}

TEST(Catalogue, HoldsThirtySixUniqueButtonsInOrderWithFolderSeparatorsOnlyInTheMoneyStems)
{
    QStringList buttons;
    for (int i = 0; i < kCatalogueSize; ++i) {
        const CatalogueEntry& e = catalogue()[i];
        EXPECT_EQ(e.order, i);
        buttons << e.buttonName();
        EXPECT_FALSE(e.workbookStem().contains(QLatin1Char('\\')));
        EXPECT_EQ(e.workbookStem().contains(QLatin1Char('/')), e.buttonName().startsWith(QStringLiteral("okane")))
            << e.button;
    }
    buttons.removeDuplicates();
    EXPECT_EQ(buttons.size(), kCatalogueSize);
    EXPECT_EQ(catalogue()[13].workbookStem(), QStringLiteral("お金の計算１/お金の計算１"));
}
