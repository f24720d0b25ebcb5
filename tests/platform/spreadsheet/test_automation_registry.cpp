/*
 * Checks the automation registry and the recording server. Lookups by server name ignore case, and
 * both unknown names and factories that return a null object throw AutomationCreationError. The
 * recording server logs each get, set and call with the dotted path of the object it went through,
 * including the call it was told to fail.
 */
#include "platform/spreadsheet/automation.h"
#include "platform/spreadsheet/recording_automation.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(AutomationRegistry, FindsServersWithoutRegardToCaseAndRefusesUnknownOnes)
{
    AutomationRegistry registry;
    auto server = RecordingAutomationServer::make();
    server->registerAs(registry, QStringLiteral("Excel.Application"));

    EXPECT_TRUE(registry.hasServer(QStringLiteral("EXCEL.application")));
    EXPECT_NE(registry.create(QStringLiteral("excel.application")), nullptr);
    EXPECT_THROW(registry.create(QStringLiteral("Word.Application")), AutomationCreationError);
}

TEST(AutomationRegistry, AServerThatGivesNothingIsACreationFailure)
{
    AutomationRegistry registry;
    registry.registerServer(QStringLiteral("Nothing.Here"), [] { return AutomationObjectPtr(); });
    EXPECT_THROW(registry.create(QStringLiteral("Nothing.Here")), AutomationCreationError);
}

TEST(RecordingAutomationServer, RecordsEveryStepWithItsObjectNamesAndValuesAndFailsWhereTold)
{
    AutomationRegistry registry;
    auto server = RecordingAutomationServer::make();
    server->registerAs(registry, QStringLiteral("Excel.Application"));
    server->failAt(QStringLiteral("open"));

    AutomationObjectPtr app = registry.create(QStringLiteral("Excel.Application"));
    objectIn(app->getProperty(QStringLiteral("Application")))->setProperty(QStringLiteral("Visible"), true);
    AutomationObjectPtr books = objectIn(app->getProperty(QStringLiteral("Workbooks")));
    // failAt names the method in lower case while the call uses Open, so matching the failure
    // ignores case; the failed call still appears in the log.
    EXPECT_THROW(books->call(QStringLiteral("Open"), {{QStringLiteral("FileName"), QStringLiteral("/k/a.xls")}}),
                 AutomationError);
    app->call(QStringLiteral("quit"));

    // Each object is named by the server name followed by the properties read to reach it, for
    // example Excel.Application.Workbooks.
    EXPECT_EQ(server->log(),
              (QStringList{
                  "create Excel.Application",
                  "Excel.Application: get Application",
                  "Excel.Application.Application: set Visible = true",
                  "Excel.Application: get Workbooks",
                  "Excel.Application.Workbooks: call Open(FileName = \"/k/a.xls\")",
                  "Excel.Application: call quit()",
              }));
}

TEST(AutomationValue, ObjectInRefusesAValueThatHoldsNoObject)
{
    EXPECT_THROW(objectIn(AutomationValue(QStringLiteral("x"))), AutomationError);
    EXPECT_THROW(objectIn(AutomationValue(AutomationObjectPtr())), AutomationError);
}
