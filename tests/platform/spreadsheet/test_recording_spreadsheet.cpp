#include "platform/spreadsheet/recording_spreadsheet.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(RecordingSpreadsheetServer, RecordsEveryStepWithItsValuesAndFailsWhereTold)
{
    RecordingSpreadsheetServer server;
    server.failAt(SpreadsheetCall::Kind::Open);

    std::unique_ptr<SpreadsheetApplication> app = server.createApplication();
    app->Visible(true);
    EXPECT_THROW(app->Workbooks().Open({.FileName = QStringLiteral("/k/a.xls")}), SpreadsheetError);
    app->Workbooks().Open({.FileName = QStringLiteral("/k/b.xls")});  // one failure per failAt
    app->quit();

    // The Open of a.xls that threw is still listed, so a step is recorded even when it fails; the
    // list also begins with the creation itself.
    EXPECT_EQ(server.calls(),
              (std::vector<SpreadsheetCall>{
                  SpreadsheetCall::create(),
                  SpreadsheetCall::visible(true),
                  SpreadsheetCall::open(QStringLiteral("/k/a.xls")),
                  SpreadsheetCall::open(QStringLiteral("/k/b.xls")),
                  SpreadsheetCall::quit(),
              }));
    EXPECT_EQ(server.calls()[2].toString(), QStringLiteral("Workbooks.Open(FileName = \"/k/a.xls\")"));
}

TEST(RecordingSpreadsheetServer, AFailedCreationIsAStartFailure)
{
    RecordingSpreadsheetServer server;
    server.failAt(SpreadsheetCall::Kind::Create);
    EXPECT_THROW(server.createApplication(), SpreadsheetStartError);
    // The armed failure is used up by the first creation, so the very next creation returns an
    // application.
    EXPECT_NE(server.createApplication(), nullptr);
}

TEST(UnavailableServer, EveryCreationIsAStartFailureThatSaysWhy)
{
    const std::shared_ptr<SpreadsheetServer> server =
        unavailableServer(QStringLiteral("menupad_calc.so was not found"));
    try {
        server->createApplication();
        ADD_FAILURE() << "created an application";
    } catch (const SpreadsheetStartError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("menupad_calc.so was not found"));
    }
}
