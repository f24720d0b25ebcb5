// The office's back end as a run-time module: without it the window works
// and a click says the office is missing; with it the Calc server is there.
#include "menupad/menu_window.h"
#include "menupad/messages.h"
#include "platform/spreadsheet/calc_module.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace menupad;

TEST(CalcModule, WithoutAUsableModuleNothingIsRegisteredAndAClickSaysTheOfficeIsMissing)
{
    QTemporaryDir empty;
    QTemporaryDir broken;  // a file by the module's name that is no library
    QFile junk(broken.filePath(platform::kCalcModuleFileName));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library\n");
    junk.close();

    // Both a folder without the module and a folder whose module file is no library must fail with
    // a reason. That reason then builds the unavailable server the window is given.
    for (const QString& folder : {empty.path(), broken.path()}) {
        SCOPED_TRACE(folder.toStdString());
        const auto loaded = platform::loadCalcServer({folder});
        ASSERT_FALSE(loaded.ok());
        EXPECT_FALSE(loaded.error().isEmpty());
        const std::shared_ptr<platform::SpreadsheetServer> server = platform::unavailableServer(loaded.error());

        QTemporaryDir kit;
        // An empty file by the workbook's name is enough for the launch to get past the workbook
        // and fail at the office, with ApplicationNotFound.
        QFile workbook(kit.filePath(QStringLiteral("bingo.xlsm")));
        ASSERT_TRUE(workbook.open(QIODevice::WriteOnly));
        workbook.close();
        MenuWindow window(kit.path(), *server);
        QStringList messages;
        // Messages are collected instead of shown, so the click does not wait on a box.
        window.setMessagePresenter([&](const QString& text) { messages << text; });
        window.show();
        // The spy is made before the click, so a launchFinished emitted during the click is still
        // counted.
        QSignalSpy finished(&window, &MenuWindow::launchFinished);
        QTest::mouseClick(window.catalogueButton(QStringLiteral("bingo")), Qt::LeftButton);
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_EQ(window.lastLaunchResult(), LaunchResult::ApplicationNotFound);
        EXPECT_EQ(messages, QStringList{kApplicationNotFoundMessage});
        // The collected text itself must be the office-missing message, checked by its opening
        // words.
        EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("表計算ソフト（LibreOffice Calc）が見つからないか")));
    }
}

TEST(CalcModule, TheBuiltModuleGivesTheServerFromTheFirstFolderThatHasIt)
{
    QTemporaryDir empty;
    // The empty folder comes first, to show that a folder without the module is passed over for
    // the next one.
    const auto loaded = platform::loadCalcServer({empty.path(), QStringLiteral(CALC_MODULE_DIR)});
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    EXPECT_NE(loaded.value(), nullptr);
}
