// The menu window starts the office as it is first shown, so the first
// click finds it running: against the real LibreOffice, headless.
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

TEST(PreparedOffice, ShowingTheMenuStartsTheOfficeWithNothingOpenAndTheFirstClickFindsIt)
{
    std::signal(SIGPIPE, SIG_IGN);  // as menupad's main: the office may close its pipe
    kit_test::HeadlessOffice office(false);
    // The office program through a script that notes each start.
    QTemporaryDir dir;
    const QString starts = dir.filePath(QStringLiteral("starts"));
    const QString script = dir.filePath(QStringLiteral("soffice"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\necho started >> '%1'\nexec '%2' \"$@\"\n")
                   .arg(starts, QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR "/soffice"))
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto startCount = [&] {
        QFile log(starts);
        return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
    };
    platform::CalcServerOptions options = office.serverOptions();
    options.officeProgram = script;
    platform::CalcServer server(options);
    QTemporaryDir kit;
    MenuWindow window(kit.path(), server);
    QStringList messages;
    window.setMessagePresenter([&](const QString& text) { messages << text; });

    window.show();
    ASSERT_TRUE(kit_test::waitUntil([&] { return office.anyProcessRuns(); }, 30000))
        << "showing the menu started no office";
    ASSERT_TRUE(kit_test::waitUntil([&] { return !window.isPreparing(); }, 120000));
    EXPECT_TRUE(office.openDocumentPaths().isEmpty()) << "the office was started with a document";

    const QString path = kit.filePath(QStringLiteral("bingo.xls"));
    office.makeWorkbook(path);
    QSignalSpy finished(&window, &MenuWindow::launchFinished);
    QTest::mouseClick(window.catalogueButton(QStringLiteral("bingo")), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_EQ(window.lastLaunchResult(), LaunchResult::Opened);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
    EXPECT_EQ(office.openDocumentPaths(), QStringList{path});
    EXPECT_EQ(startCount(), 1) << "the click started an office of its own";
}
