// The menu window starts the office as it is first shown, with Calc warmed
// up, so the first click finds it running and warm: against the real
// LibreOffice, headless.
#include "menupad/menu_window.h"
#include "tests/platform/spreadsheet/headless_office.h"
#include "tests/support/wait_until.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace menupad;

TEST(PreparedOffice, ShowingTheMenuStartsTheOfficeWarmWithNothingOpenOrShownAndTheFirstClickFindsIt)
{
    // SIGPIPE is ignored for the whole test process, so a write to a pipe that the office has
    // closed fails instead of ending the test.
    std::signal(SIGPIPE, SIG_IGN);  // as menupad's main: the office may close its pipe
    kit_test::HeadlessOffice office(false);
    const kit_test::CountedOfficeProgram program;
    ASSERT_TRUE(program.valid());
    const auto startCount = [&] { return program.starts(); };
    platform::CalcServerOptions options = office.serverOptions();
    // The server starts the counting script instead of the office program. A total of one start at
    // the end shows that the click reused the office started at show time rather than starting its
    // own.
    options.officeProgram = program.script();
    platform::CalcServer server(options);
    QTemporaryDir kit;
    MenuWindow window(kit.path(), server);
    QStringList messages;
    window.setMessagePresenter([&](const QString& text) { messages << text; });

    window.show();
    // Showing the menu must start an office process within 30 s. Preparing may take far longer, so
    // the next wait allows up to 120 s before the warm-up state is checked.
    ASSERT_TRUE(kit_test::waitUntil([&] { return office.anyProcessRuns(); }, 30000))
        << "showing the menu started no office";
    ASSERT_TRUE(kit_test::waitUntil([&] { return !window.isPreparing(); }, 120000));
    EXPECT_TRUE(office.openDocumentPaths().isEmpty()) << "the office was started with a document";
    EXPECT_TRUE(office.hasLoadedLibrary("libsclo.so")) << "the office was started without warming up Calc";
    EXPECT_EQ(office.shownWindowCount(), 0) << "the warm-up showed a window";

    const QString path = kit.filePath(QStringLiteral("bingo.xls"));
    office.makeWorkbook(path);
    // The spy is made before the click so that an emission during the click is not missed.
    QSignalSpy finished(&window, &MenuWindow::launchFinished);
    QTest::mouseClick(window.catalogueButton(QStringLiteral("bingo")), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_EQ(window.lastLaunchResult(), LaunchResult::Opened);
    // The presenter collects every message the window would show, so an empty list means the
    // launch told the teacher nothing.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
    EXPECT_EQ(office.openDocumentPaths(), QStringList{path});
    EXPECT_EQ(office.shownWindowCount(), 1) << "the workbook opened unseen";
    EXPECT_EQ(startCount(), 1) << "the click started an office of its own";
}
