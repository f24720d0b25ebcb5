/*
 * Tests how platform::chooseHelpTarget picks what shows the help. A table of cases builds a
 * temporary program folder with or without sheetwork.chm and help/index.html, and pairs it with a
 * lookup that finds kchmviewer only when the case says so. The chosen kind and paths are then
 * checked. A second test checks that htmlHelpFolders reaches the installed share/sheetwork/help
 * page from a bin folder. The third runs help_then_quit as its own process, with an xdg-open that
 * keeps sleeping, and checks that the program still exits normally with code 0.
 */
#include "platform/help_viewer/qt_help_viewer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::HelpTarget;

// Creates an empty file, or truncates an existing one, and returns false when it cannot be opened
// for writing, so each caller can assert on it.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

TEST(HelpViewer, ChoosesTheChmViewerThenTheHtmlPageThenNothing)
{
    struct Case {
        const char* what;
        bool chmBesideProgram;
        bool viewerOnPath;
        bool htmlShipped;
        HelpTarget::Kind expected;
    };
    // The chm viewer wins only when the chm lies beside the program and kchmviewer is found.
    // Otherwise the shipped HTML page is used. "nothing at all" finds a viewer but has neither
    // file, so the result is Nothing.
    const Case cases[] = {
        {"chm and viewer", true, true, true, HelpTarget::Kind::ChmViewer},
        {"chm without viewer", true, false, true, HelpTarget::Kind::HtmlPage},
        {"viewer without chm", false, true, true, HelpTarget::Kind::HtmlPage},
        {"neither, html only", false, false, true, HelpTarget::Kind::HtmlPage},
        {"nothing at all", false, true, false, HelpTarget::Kind::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a fresh folder, removed at the end of its iteration, so files made for one
        // case never show up in the next.
        QTemporaryDir program;
        ASSERT_TRUE(program.isValid());
        const QDir dir(program.path());
        if (c.chmBesideProgram) {
            ASSERT_TRUE(touch(dir.filePath("sheetwork.chm")));
        }
        if (c.htmlShipped) {
            ASSERT_TRUE(dir.mkpath("help"));
            ASSERT_TRUE(touch(dir.filePath("help/index.html")));
        }
        QStringList asked;
        // Looks a program up on PATH: only kchmviewer is found, and only when the row puts a
        // viewer on PATH. Every other name returns an empty string, meaning not found.
        const auto findExecutable = [&](const QString& name) {
            asked << name;
            return c.viewerOnPath && name == QLatin1String("kchmviewer") ? QStringLiteral("/usr/bin/kchmviewer")
                                                                         : QString();
        };

        // The program folder is both where the chm is looked for and the base from which
        // htmlHelpFolders derives the HTML folders to search.
        const HelpTarget target = platform::chooseHelpTarget(QStringLiteral("sheetwork.chm"), program.path(),
                                                             platform::htmlHelpFolders(program.path()), findExecutable);

        EXPECT_EQ(target.kind, c.expected);
        if (c.expected == HelpTarget::Kind::ChmViewer) {
            EXPECT_EQ(target.program, QStringLiteral("/usr/bin/kchmviewer"));
            EXPECT_EQ(target.file, dir.filePath("sheetwork.chm"));
        }
        if (c.expected == HelpTarget::Kind::HtmlPage) {
            EXPECT_EQ(target.file, dir.filePath("help/index.html"));
        }
    }
}

TEST(HelpViewer, FindsTheInstalledHtmlHelpFromTheProgramsFolder)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QDir dir(prefix.path());
    ASSERT_TRUE(dir.mkpath("bin") && dir.mkpath("share/sheetwork/help"));
    ASSERT_TRUE(touch(dir.filePath("share/sheetwork/help/index.html")));
    const QString bin = dir.filePath("bin");
    // The lookup finds no program, which rules out the chm viewer. Only the HTML search is left,
    // and it must climb from bin to share/sheetwork/help.
    const HelpTarget target = platform::chooseHelpTarget(
        QStringLiteral("sheetwork.chm"), bin, platform::htmlHelpFolders(bin), [](const QString&) { return QString(); });
    EXPECT_EQ(target.kind, HelpTarget::Kind::HtmlPage);
    EXPECT_EQ(target.file, dir.filePath("share/sheetwork/help/index.html"));
}

// A browser opener may wait while the browser it started runs; the program
// can end meanwhile. It must end quietly, with no message and no crash.
TEST(HelpViewer, EndingTheProgramWhileTheBrowserOpenerRunsIsQuiet)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    ASSERT_TRUE(dir.mkpath("program/help") && dir.mkpath("bin"));
    ASSERT_TRUE(touch(dir.filePath("program/help/index.html")));
    // HELP_THEN_QUIT names the built help_then_quit program. Copying it into program/ puts
    // help/index.html beside it, so open() has a page to hand to xdg-open.
    const QString program = dir.filePath("program/help_then_quit");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HELP_THEN_QUIT), program));
    const QString opener = dir.filePath("bin/xdg-open");
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script sleeps for 30 seconds, far longer than the 300 ms help_then_quit waits before
        // quitting, so the program ends while the opener still runs.
        script.write("#!/bin/sh\nexec sleep 30\n");
    }
    // Both files must carry the owner's execute bit, or neither the script nor the copied program
    // can be started.
    ASSERT_TRUE(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Putting the temporary bin first on PATH makes the sleeping script the xdg-open that is
    // found.
    environment.insert("PATH", dir.filePath("bin") + ":" + environment.value("PATH"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(environment);
    run.start(program, {});
    ASSERT_TRUE(run.waitForStarted(5000));
    // The 20-second limit is shorter than the script's sleep, so a program that waited for its
    // opener would fail here.
    ASSERT_TRUE(run.waitForFinished(20000));
    const QByteArray errors = run.readAllStandardError();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << errors.constData();
    EXPECT_EQ(run.exitCode(), 0) << errors.constData();
}

}  // namespace
