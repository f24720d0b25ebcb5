#include "../../../platform/help_viewer/qt_help_viewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::HelpTarget;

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
    const Case cases[] = {
        {"chm and viewer", true, true, true, HelpTarget::Kind::ChmViewer},
        {"chm without viewer", true, false, true, HelpTarget::Kind::HtmlPage},
        {"viewer without chm", false, true, true, HelpTarget::Kind::HtmlPage},
        {"neither, html only", false, false, true, HelpTarget::Kind::HtmlPage},
        {"nothing at all", false, true, false, HelpTarget::Kind::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir program;
        ASSERT_TRUE(program.isValid());
        const QDir dir(program.path());
        if (c.chmBesideProgram)
            ASSERT_TRUE(touch(dir.filePath("sheetwork.chm")));
        if (c.htmlShipped) {
            ASSERT_TRUE(dir.mkpath("help"));
            ASSERT_TRUE(touch(dir.filePath("help/index.html")));
        }
        QStringList asked;
        const auto findExecutable = [&](const QString& name) {
            asked << name;
            return c.viewerOnPath && name == QLatin1String("kchmviewer") ? QStringLiteral("/usr/bin/kchmviewer") : QString();
        };

        const HelpTarget target = platform::chooseHelpTarget(QStringLiteral("sheetwork.chm"), program.path(),
                                                             platform::htmlHelpFolders(program.path()), findExecutable);

        EXPECT_EQ(target.kind, c.expected);
        if (c.expected == HelpTarget::Kind::ChmViewer) {
            EXPECT_EQ(target.program, QStringLiteral("/usr/bin/kchmviewer"));
            EXPECT_EQ(target.file, dir.filePath("sheetwork.chm"));
        }
        if (c.expected == HelpTarget::Kind::HtmlPage)
            EXPECT_EQ(target.file, dir.filePath("help/index.html"));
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
    const HelpTarget target = platform::chooseHelpTarget(QStringLiteral("sheetwork.chm"), bin, platform::htmlHelpFolders(bin),
                                                         [](const QString&) { return QString(); });
    EXPECT_EQ(target.kind, HelpTarget::Kind::HtmlPage);
    EXPECT_EQ(target.file, dir.filePath("share/sheetwork/help/index.html"));
}

}  // namespace
