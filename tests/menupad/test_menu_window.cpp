// The menu window offscreen: where things stand, focus, the option, the
// close, and launches through the recording spreadsheet server.
#include "menupad/catalogue.h"
#include "menupad/menu_layout.h"
#include "menupad/menu_window.h"
#include "menupad/settings_file.h"
#include "platform/spreadsheet/recording_spreadsheet.h"
#include "tests/support/file_bytes.h"
#include "tests/support/small_disk.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

using namespace menupad;

namespace {

using kit_test::readBytes;
using platform::SpreadsheetCall;

// Counts the calls that compare equal to the wanted one, so both the kind and the arguments must
// match.
long count(const std::vector<SpreadsheetCall>& calls, const SpreadsheetCall& wanted)
{
    return std::count(calls.begin(), calls.end(), wanted);
}

bool contains(const std::vector<SpreadsheetCall>& calls, const SpreadsheetCall& wanted)
{
    return count(calls, wanted) > 0;
}

// A server that holds each creation until the test lets it go, then hands
// over to the recording one.
class HeldServer : public platform::SpreadsheetServer {
public:
    // Keeps a reference only, so the wrapped server must outlive this object.
    explicit HeldServer(platform::SpreadsheetServer& inner)
        : inner_(inner)
    {
    }

    // Blocks whichever thread calls it until release(). The predicate also covers a release that
    // came before the wait and any spurious wakeup. If called on the test's own thread, this would
    // block that thread.
    std::unique_ptr<platform::SpreadsheetApplication> createApplication() override
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return go_; });
        return inner_.createApplication();
    }

    // Sets the flag under the mutex, so a waiter between its predicate check and its sleep cannot
    // miss it. Notifying after the lock is dropped lets waiters wake without contending.
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            go_ = true;
        }
        released_.notify_all();
    }

private:
    platform::SpreadsheetServer& inner_;
    std::mutex mutex_;
    std::condition_variable released_;
    // Never reset, so once released every later creation passes straight through.
    bool go_ = false;
};

// Messages go into a list instead of on screen, so tests can compare their exact text.
class MenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<MenuWindow>(folder.path(), server);
        window->setMessagePresenter([this](const QString& text) { messages << text; });
    }

    // The spy is made before the click, and wait allows up to ten seconds for launchFinished.
    void clickAndWait(const char* button)
    {
        QSignalSpy finished(window.get(), &MenuWindow::launchFinished);
        QTest::mouseClick(window->catalogueButton(QString::fromUtf8(button)), Qt::LeftButton);
        ASSERT_TRUE(finished.wait(10000));
    }

    QTemporaryDir folder;
    platform::RecordingSpreadsheetServer server;
    std::unique_ptr<MenuWindow> window;
    QStringList messages;
};

}  // namespace

// Table positions are in twips and the window works in pixels, at 15 twips a pixel. For example, a
// left of 8400 twips gives 560 px.
TEST_F(MenuWindowTest, EverythingStandsWhereTheTablesPutItAtFifteenTwipsAPixel)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kazamori 4  Excel VBA 起動メニュー"));
    EXPECT_EQ(window->size(), QSize(745, 485));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    // Eleven frames, and none named Frame11, so frame names do not run 1 to 11.
    EXPECT_EQ(window->findChildren<QGroupBox*>().size(), 11);
    EXPECT_EQ(window->findChild<QGroupBox*>(QStringLiteral("Frame11")), nullptr);
    auto* frame8 = window->findChild<QGroupBox*>(QStringLiteral("Frame8"));
    ASSERT_NE(frame8, nullptr);
    EXPECT_EQ(frame8->title(), QStringLiteral("四則計算"));
    EXPECT_EQ(frame8->geometry(), QRect(560, 8, 177, 425));

    QMap<int, int> columnEnds;  // left edge -> lowest frame bottom
    for (const GroupFrame& frame : groupFrames()) {
        auto* box = window->findChild<QGroupBox*>(QString::fromUtf8(frame.name));
        ASSERT_NE(box, nullptr) << frame.name;
        // The left, top and height come from the table, but every frame is 177 px wide.
        EXPECT_EQ(box->geometry(), QRect(frame.left / 15, frame.top / 15, 177, frame.height / 15));
        // QRect::bottom() is inclusive, hence the +1. For each left edge, the largest bottom is
        // kept, so each column's end is its lowest frame.
        columnEnds[box->x()] = std::max(columnEnds.value(box->x()), box->geometry().bottom() + 1);
        for (int order = frame.firstOrder; order <= frame.lastOrder; ++order) {
            const CatalogueEntry& entry = catalogue()[order];
            QPushButton* button = window->catalogueButton(entry.buttonName());
            ASSERT_NE(button, nullptr) << entry.button;
            EXPECT_EQ(button->parentWidget(), box) << entry.button;
            EXPECT_EQ(button->text(), entry.captionText());
            EXPECT_EQ(button->geometry(), QRect(16, entry.top / 15, 145, 25)) << entry.button;
            // Strips are named Shape<order+2>, so the entry with order 0 has Shape2, and Shape1 is
            // left for the bar.
            auto* strip = box->findChild<QWidget*>(QStringLiteral("Shape%1").arg(order + 2));
            ASSERT_NE(strip, nullptr) << entry.button;
            EXPECT_EQ(strip->geometry(), QRect(160, entry.top / 15, 9, 25));
            EXPECT_EQ(strip->palette().color(QPalette::Window), frame.marker);
            EXPECT_TRUE(strip->autoFillBackground());
        }
    }
    // The four left edges are 8, 192, 376 and 560, each 184 px apart. Each column ends at 433 px,
    // which is 6495 / 15.
    EXPECT_EQ(columnEnds.keys(), (QList<int>{8, 192, 376, 560}));
    for (int end : columnEnds)
        EXPECT_EQ(end, 433) << "every column ends at 6495 twips";
    // One example checked against the table by hand: ひき算８０ at 2040 twips in 四則計算.
    EXPECT_EQ(window->catalogueButton(QStringLiteral("hiki80"))->geometry().top(), 136);
    EXPECT_EQ(window->catalogueButton(QStringLiteral("hiki80"))->parentWidget(), frame8);

    EXPECT_EQ(window->minimiseOptionBox()->geometry(), QRect(16, 440, 249, 20));
    EXPECT_EQ(window->minimiseOptionBox()->text(), QStringLiteral("Excel 起動時にメニューを最小化する"));
    auto* bar = window->findChild<QWidget*>(QStringLiteral("Shape1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(0, 464, 753, 33));
    auto* banner = window->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->text(), QStringLiteral("menupad " KIT_TEST_VERSION "   Kazamori 4   "));
    EXPECT_EQ(banner->pos(), QPoint(464, 468));
    EXPECT_EQ(banner->palette().color(QPalette::WindowText), QColor(192, 192, 255));
    EXPECT_FALSE(banner->autoFillBackground());
    // Qt paints later siblings over earlier ones, so the banner must be created after the bar.
    EXPECT_GT(window->children().indexOf(banner), window->children().indexOf(bar)) << "the banner lies on the bar";
}

TEST_F(MenuWindowTest, FocusRunsThroughTheButtonsInCatalogueOrderThenCheck1AndStartsOnJigu1)
{
    window->showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), window->catalogueButton(QStringLiteral("jigu1")));
    // Tab from each button must land on the next entry in catalogue order.
    for (int i = 1; i < kCatalogueSize; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), window->catalogueButton(catalogue()[i].buttonName())) << i;
    }
    // After the last button, Tab reaches the check box, and then wraps back to jigu1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->minimiseOptionBox());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->catalogueButton(QStringLiteral("jigu1")));
}

TEST_F(MenuWindowTest, TheOptionTakesThreeValuesAndAClickNeverGreysIt)
{
    // Values 0, 1 and 2 must all round-trip through the setter and the getter.
    for (int option : {0, 1, 2}) {
        window->setMinimiseOption(option);
        EXPECT_EQ(window->minimiseOption(), option);
    }
    window->setMinimiseOption(2);
    // Option 2 shows as the partially checked state.
    EXPECT_EQ(window->minimiseOptionBox()->checkState(), Qt::PartiallyChecked);
    // Clicking from option 2 gives 1, and later clicks switch only between 1 and 0, never back to
    // 2.
    window->minimiseOptionBox()->click();
    EXPECT_EQ(window->minimiseOption(), 1);
    window->minimiseOptionBox()->click();
    EXPECT_EQ(window->minimiseOption(), 0);
    window->minimiseOptionBox()->click();
    EXPECT_EQ(window->minimiseOption(), 1);
}

TEST_F(MenuWindowTest, ClosingTheWindowWritesTheOptionAndEndingWithoutSavingWritesNothing)
{
    const QString path = settingsFilePath(folder.path());
    window->show();
    window->setMinimiseOption(2);
    EXPECT_TRUE(window->close());
    // Option 2 is written as a space, the digit, a space and CRLF.
    EXPECT_EQ(readBytes(path), QByteArray(" 2 \r\n"));

    MenuWindow second(folder.path(), server);
    second.show();
    second.setMinimiseOption(1);
    // Hides the window without writing, so the file still holds the first window's option 2.
    second.endWithoutSaving();
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(readBytes(path), QByteArray(" 2 \r\n"));

    MenuWindow third(folder.path(), server);  // the session ends, then the window is closed
    third.show();
    third.setMinimiseOption(0);
    // Once the session is marked as ending, a later close writes nothing.
    third.markSessionEnding();
    EXPECT_TRUE(third.close());
    EXPECT_EQ(readBytes(path), QByteArray(" 2 \r\n"));
}

TEST_F(MenuWindowTest, AFullDiskAtCloseKeepsTheOldSettingsFileAndSaysSo)
{
    kit_test::SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QString path = settingsFilePath(disk.path());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(" 0 \r\n");
    old.close();
    // The old file is written before the disk is filled, so the close's write is the one that
    // fails.
    disk.fill();

    MenuWindow onFullDisk(disk.path(), server);
    onFullDisk.setMessagePresenter([this](const QString& text) { messages << text; });
    onFullDisk.show();
    onFullDisk.setMinimiseOption(1);
    EXPECT_TRUE(onFullDisk.close());
    // The failure is reported once, and the previous contents stay intact.
    EXPECT_EQ(messages, QStringList{QStringLiteral("設定を保存できませんでした。次回は前の設定で起動します。")});
    EXPECT_EQ(readBytes(path), QByteArray(" 0 \r\n"));
    // Only the filler and the settings file may be left, including hidden files, so no partial
    // replacement stays behind.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "menupad.set"}));
}

TEST_F(MenuWindowTest, AClickLaunchesItsEntryAndOptionOneMinimisesTheWindow)
{
    // An empty .xlsm is enough for the launch to choose it over the .xls.
    QFile workbook(folder.filePath(QStringLiteral("九九80.xlsm")));
    ASSERT_TRUE(workbook.open(QIODevice::WriteOnly));
    workbook.close();
    window->show();
    window->setMinimiseOption(1);
    clickAndWait("kuku80");
    EXPECT_EQ(window->lastLaunchResult(), LaunchResult::Opened);
    EXPECT_TRUE(contains(server.calls(), SpreadsheetCall::open(workbook.fileName())));
    // A successful launch with option 1 minimises the window and shows no message.
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MenuWindowTest, AFailedLaunchShowsTheMessageWithTheWindowLeftAsItWas)
{
    window->show();
    window->setMinimiseOption(1);
    server.failAt(SpreadsheetCall::Kind::Open);
    clickAndWait("bingo");
    EXPECT_EQ(window->lastLaunchResult(), LaunchResult::WorkbookFailed);
    EXPECT_EQ(messages, QStringList{QStringLiteral("対象のExcelファイルが無いか、名前が変更された可能性があります。")});
    // Even with option 1, a failed launch leaves the window unminimised, and the quit is the last
    // call.
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(server.calls().back(), SpreadsheetCall::quit());
}

TEST_F(MenuWindowTest, WhileALaunchRunsClicksAreRefusedVisiblyAndACloseClosesAtOnce)
{
    // Every creation now waits until release(), which holds the launch in progress.
    HeldServer slow(server);
    // The launch will end on a message. The test checks that the message does not appear once the
    // window is closed.
    server.failAt(SpreadsheetCall::Kind::Open);  // the launch ends on a message no one is to see
    MenuWindow busy(folder.path(), slow);
    busy.setMessagePresenter([this](const QString& text) { messages << text; });
    busy.show();
    busy.setMinimiseOption(2);
    QSignalSpy finished(&busy, &MenuWindow::launchFinished);

    QTest::mouseClick(busy.catalogueButton(QStringLiteral("tokei1")), Qt::LeftButton);
    EXPECT_TRUE(busy.isLaunching());
    // With no override cursor, the arrow stands in, which fails the comparison.
    EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::WaitCursor);
    for (const CatalogueEntry& entry : catalogue())
        EXPECT_FALSE(busy.catalogueButton(entry.buttonName())->isEnabled()) << entry.button;
    // Every button is disabled, so this second click must not start a launch. The single create
    // asserted below depends on this.
    QTest::mouseClick(busy.catalogueButton(QStringLiteral("tokei2")), Qt::LeftButton);
    // The window's thread is free: events are handled while the launch waits.
    bool painted = false;
    // A zero-delay timer fires only if the event loop turns during qWait.
    QTimer::singleShot(0, [&] { painted = true; });
    QTest::qWait(50);
    EXPECT_TRUE(painted);

    // The close button works during the launch, as any close.
    EXPECT_TRUE(busy.close());
    EXPECT_FALSE(busy.isVisible());
    EXPECT_EQ(readBytes(settingsFilePath(folder.path())), QByteArray(" 2 \r\n"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    slow.release();
    ASSERT_TRUE(finished.wait(10000));
    // Extra waiting gives any second launchFinished time to arrive, so the count of 1 means
    // exactly one.
    QTest::qWait(100);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(busy.isLaunching());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << "the closed window showed the launch's message";
    // Only tokei1 was created. The open still uses that entry's .xls path, because no .xlsm
    // exists.
    EXPECT_EQ(count(server.calls(), SpreadsheetCall::create()), 1);
    EXPECT_TRUE(
        contains(server.calls(), SpreadsheetCall::open(folder.filePath(QStringLiteral("時計の学習１(vba).xls")))));
}

TEST_F(MenuWindowTest, AfterALaunchTheFocusIsBackOnTheButtonThatLaunchedSoSpaceLaunchesAgain)
{
    window->showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->setMinimiseOption(0);
    QPushButton* button = window->catalogueButton(QStringLiteral("hiki10"));
    button->setFocus(Qt::OtherFocusReason);
    // Focus must come back to the launching button after both a successful and a failed launch.
    // Otherwise the next Space would go elsewhere.
    for (bool opens : {true, false, true}) {
        SCOPED_TRACE(opens ? "opened" : "failed with a message");
        if (!opens)
            server.failAt(SpreadsheetCall::Kind::Open);
        QSignalSpy finished(window.get(), &MenuWindow::launchFinished);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_TRUE(finished.wait(10000)) << "Space did not launch";
        EXPECT_EQ(QApplication::focusWidget(), button);
    }
    // One create for each Space press, three in all.
    EXPECT_EQ(count(server.calls(), SpreadsheetCall::create()), 3);
    // If a Space had reached the check box, it would have toggled the option away from 0.
    EXPECT_EQ(window->minimiseOption(), 0) << "a Space ticked the option";
}

TEST_F(MenuWindowTest, ReturnAndEnterPressTheFocusedCatalogueButton)
{
    window->showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        Qt::Key key;
        // The keypad Enter key is sent with KeypadModifier.
        Qt::KeyboardModifiers modifiers;
        const char* button;
        const char* workbook;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "bingo", "bingo.xls"},
        {Qt::Key_Enter, Qt::KeypadModifier, "kuku40", "九九40.xls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QPushButton* button = window->catalogueButton(QString::fromUtf8(c.button));
        button->setFocus(Qt::OtherFocusReason);
        QSignalSpy finished(window.get(), &MenuWindow::launchFinished);
        QTest::keyClick(button, c.key, c.modifiers);
        ASSERT_TRUE(finished.wait(5000)) << "the key did not press the button";
        // No workbooks were made, so each key opens the entry's .xls path.
        EXPECT_EQ(server.calls().back(), SpreadsheetCall::open(folder.filePath(QString::fromUtf8(c.workbook))));
    }
}

TEST_F(MenuWindowTest, AfterALaunchTheButtonsTakeClicksAgainAndTheWindowStaysOpen)
{
    window->show();
    clickAndWait("bingo");
    EXPECT_TRUE(window->isVisible());
    // After the launch, the window stays visible and the buttons are enabled again. A second click
    // therefore makes a second create.
    EXPECT_TRUE(window->catalogueButton(QStringLiteral("bingo"))->isEnabled());
    clickAndWait("hiki10");
    EXPECT_EQ(count(server.calls(), SpreadsheetCall::create()), 2);
}
