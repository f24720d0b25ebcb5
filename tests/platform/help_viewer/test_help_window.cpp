// The last step of the help command: when no browser can show the help, it
// opens in a window of the program's own; only without any page does the
// "cannot show help" message come.

#include "platform/help_viewer/qt_help_viewer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/modal_closer.h"
#include "tests/support/wait_until.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

using kit_test::writeBytes;

// Returns the visible top-level widget named kHelpWindowName. It returns null when none is shown,
// or when that widget is not a QTextBrowser, since qobject_cast then yields null.
QTextBrowser* helpWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == platform::kHelpWindowName && widget->isVisible())
            return qobject_cast<QTextBrowser*>(widget);
    return nullptr;
}

void closeHelpWindow()
{
    if (QTextBrowser* window = helpWindow()) {
        window->close();
        // Runs any pending deferred deletions at once, so a window deleted on close is gone before
        // the next case looks for one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(HelpWindow, OpensOurOwnWindowWhenNoBrowserCanShowTheHelp)
{
    // Rows: what is beside the program, what the opener does, and which page
    // the window must show (empty: the message instead).
    struct Case {
        const char* what;
        bool shippedPage;
        bool builtInPage;
        const char* opener;  // the "xdg-open" found; nullptr: none on PATH
        const char* expectedTitle;
    };
    // /bin/false runs but fails, and /nonexistent/xdg-open cannot start; with a shipped page, both
    // rows expect our window to show that page. /bin/true succeeds, yet without shipped pages the
    // built-in page is shown. With neither page, the row expects the message instead.
    const Case cases[] = {
        {"browser opener finds no browser", true, true, "/bin/false", "同梱のヘルプ"},
        {"opener cannot start", true, false, "/nonexistent/xdg-open", "同梱のヘルプ"},
        {"no shipped pages", false, true, "/bin/true", "内蔵のヘルプ"},
        {"nothing at all", false, false, "/bin/true", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir program;
        ASSERT_TRUE(program.isValid());
        const QDir dir(program.path());
        if (c.shippedPage) {
            ASSERT_TRUE(dir.mkpath("help"));
            ASSERT_TRUE(writeBytes(
                dir.filePath("help/index.html"),
                "<html><head><title>同梱のヘルプ</title></head><body><h1 id=\"a\">使い方</h1></body></html>"));
        }
        // Stays empty when the row has no built-in page, so the viewer is given no built-in page.
        QString builtIn;
        if (c.builtInPage) {
            builtIn = dir.filePath("builtin.html");
            ASSERT_TRUE(writeBytes(builtIn, "<html><head><title>内蔵のヘルプ</title></head><body>漢字</body></html>"));
        }
        // The lookup answers only for xdg-open, with the row's opener path; every other program is
        // reported as not found.
        platform::QtHelpViewer viewer(platform::QtHelpViewer::Setup{program.path(), builtIn, [&](const QString& name) {
                                                                        return name == QLatin1String("xdg-open")
                                                                            ? QString::fromLatin1(c.opener)
                                                                            : QString();
                                                                    }});

        QString message;
        // Records the text of any message box that comes up and closes it, so a modal does not
        // block the test and the row can check what was said.
        kit_test::ModalCloser closer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                message = box->text();
                box->close();
            }
        });
        viewer.open(nullptr, QStringLiteral("sheetwork.chm"), 0, 0);

        if (c.expectedTitle) {
            // Polls for up to 5 seconds, because the window can appear after the opener's result
            // is known rather than during open().
            ASSERT_TRUE(kit_test::waitUntil([] { return helpWindow() != nullptr; }, 5000));
            EXPECT_EQ(helpWindow()->windowTitle(), QString::fromUtf8(c.expectedTitle));
            // A non-empty body shows the page's content was loaded, not just its title.
            EXPECT_FALSE(helpWindow()->toPlainText().isEmpty());
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        } else {
            ASSERT_TRUE(kit_test::waitUntil([&] { return !message.isEmpty(); }, 5000));
            EXPECT_EQ(message, platform::kNoHelpMessage);
            EXPECT_EQ(helpWindow(), nullptr);
        }
        // Closes this row's window, so helpWindow() cannot find it in the next row.
        closeHelpWindow();
    }
}

// The page a browser opened fine stays there: no window of ours as well.
TEST(HelpWindow, AWorkingBrowserLeavesOurWindowClosed)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(QDir(program.path()).mkpath("help"));
    ASSERT_TRUE(writeBytes(QDir(program.path()).filePath("help/index.html"), "<html><body>x</body></html>"));
    platform::QtHelpViewer viewer(platform::QtHelpViewer::Setup{program.path(), {}, [](const QString& name) {
                                                                    return name == QLatin1String("xdg-open")
                                                                        ? QStringLiteral("/bin/true")
                                                                        : QString();
                                                                }});
    // /bin/true reports success, so the viewer should not fall back to its own window.
    viewer.open(nullptr, QStringLiteral("sheetwork.chm"), 0, 0);
    // Gives any fallback window half a second to appear before checking that none did.
    QTest::qWait(500);
    EXPECT_EQ(helpWindow(), nullptr);
}

}  // namespace
