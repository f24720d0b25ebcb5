// Access keys of the main window, pressed as a teacher presses them.

#include "platform/twips/twips.h"
#include "sheetwork/main_window/drill_main.h"
#include "sheetwork/ui/faces.h"
#include "tests/support/recording_services.h"
#include "tests/support/wait_until.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using main_window::DrillMain;

class WindowKeysTest : public ::testing::Test, protected kit_test::RecordingServices {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(data.path()));
        window = std::make_unique<DrillMain>(services);
        window->setProgramEnd([] {});
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        QDir::setCurrent(previousFolder);
    }

    QMenu* menu(const char* name) { return window->findChild<QMenu*>(QString::fromLatin1(name)); }

    // The key goes where the keyboard is: the focused widget of the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        if (QWidget* popup = QApplication::activePopupWidget())
            target = popup;
        QTest::keyClick(target ? target : window.get(), key, modifiers);
    }

    QTemporaryDir data;
    QString previousFolder;
    std::unique_ptr<DrillMain> window;
};

// Alt+F and Alt+E open their menus on the first press although the buttons
// "ﾌｫﾝﾄ(&F)" and "ﾃﾞｰﾀ編集(&E)" carry the same letters, and the next
// letter then picks the item.
TEST_F(WindowKeysTest, MenuBarAccessKeysWinOverTheButtonsLetters)
{
    struct Row {
        Qt::Key altKey;
        const char* menu;
        Qt::Key itemKey;
        const char* item;
    };
    const Row rows[] = {
        {Qt::Key_F, "fairume", Qt::Key_K, "narabeme"},
        {Qt::Key_E, "henme", Qt::Key_Escape, nullptr},
        {Qt::Key_H, "DRILLme", Qt::Key_Escape, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.menu);
        QMenu* opened = menu(row.menu);
        ASSERT_NE(opened, nullptr);
        std::unique_ptr<QSignalSpy> triggered;
        if (row.item)
            triggered = std::make_unique<QSignalSpy>(window->findChild<QAction*>(row.item), &QAction::triggered);

        press(row.altKey, Qt::AltModifier);
        ASSERT_TRUE(kit_test::waitUntil([&] { return opened->isVisible(); }, 2000));
        press(row.itemKey);
        EXPECT_TRUE(kit_test::waitUntil([&] { return !opened->isVisible(); }, 2000));
        if (triggered) {
            EXPECT_EQ(triggered->count(), 1);
        }
    }
    // narabeme ran the shuffle: this folder has no print buffer.
    EXPECT_EQ(messages.shown.size(), 1u);
}

// The buttons keep their underlined letters; a letter no menu title uses
// still presses its button.
TEST_F(WindowKeysTest, ButtonsKeepTheirLettersAndUnclashedOnesStillPress)
{
    EXPECT_EQ(window->findChild<QAbstractButton*>("Command4")->text(), QStringLiteral("ﾌｫﾝﾄ(&F)"));
    EXPECT_EQ(window->findChild<QAbstractButton*>("Command3")->text(), QStringLiteral("ﾃﾞｰﾀ編集(&E)"));
    EXPECT_TRUE(fontDialog.shownFlags.empty());

    press(Qt::Key_P, Qt::AltModifier);  // insatsu1 "印刷(&P)", clicked as a button clicks
    EXPECT_TRUE(kit_test::waitUntil([&] { return printDialog.shown.size() == 1u; }, 2000));
    press(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(fontDialog.shownFlags.empty()) << "Alt+F must open the menu, not the font dialog";
    press(Qt::Key_Escape);
}

// The menu as it opens, then far wider: an item whose text is drawn whole
// has the same pixels in both; a cut text ends in "…" in the first.
QStringList itemsDrawnCut(QMenu* menu, QWidget* window)
{
    const auto drawn = [&] {
        menu->popup(window->mapToGlobal(QPoint(0, 0)));
        kit_test::waitUntil([&] { return menu->isVisible(); }, 2000);
        const QImage image = menu->grab().toImage();
        menu->hide();
        return image;
    };
    const QImage asOpened = drawn();
    const qreal ratio = asOpened.devicePixelRatio();
    // The items' rectangles reach over the menu's right frame line: left out.
    constexpr int frame = 2;
    std::vector<QRect> items;
    for (QAction* action : menu->actions()) {
        const QRect r = menu->actionGeometry(action).adjusted(0, 0, -frame, 0);
        items.emplace_back(QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toRect());
    }
    const int width = menu->minimumWidth();
    menu->setMinimumWidth(asOpened.width() / ratio * 2);
    const QImage wide = drawn();
    menu->setMinimumWidth(width);

    QStringList cut;
    for (qsizetype i = 0; i < menu->actions().size(); ++i)
        if (!menu->actions()[i]->isSeparator() && asOpened.copy(items[i]) != wide.copy(items[i]))
            cut << menu->actions()[i]->text();
    return cut;
}

// Every menu item and every button shows its whole text, in the faces the
// program draws with and at the scale the test runs at (ctest runs it at
// QT_SCALE_FACTOR 1 and 2).
TEST(WindowTexts, NoMenuOrButtonTextIsCut)
{
    sheetwork_ui::installApplicationFont();
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(data.path()));
    kit_test::RecordingServices fakes;
    const auto window = std::make_unique<DrillMain>(fakes.services);
    window->show();
    QDir::setCurrent(previousFolder);

    for (const char* name : {"fairume", "henme", "DRILLme"}) {
        SCOPED_TRACE(name);
        QMenu* menu = window->findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(menu, nullptr);
        const QStringList cut = itemsDrawnCut(menu, window.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
    }
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisible())
            continue;
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
    }
}

// The grade check's data asks to be credited where the program names itself.
TEST_F(WindowKeysTest, AboutBoxCreditsTheKanjiGradeData)
{
    QString credit;
    QTimer::singleShot(0, [&] {
        if (QWidget* about = QApplication::activeModalWidget()) {
            for (const QLabel* label : about->findChildren<QLabel*>())
                if (label->text().contains(QStringLiteral("KANJIDIC2")))
                    credit = label->text();
            about->close();
        }
    });
    window->aboutCommand();
    EXPECT_TRUE(credit.contains(QStringLiteral("EDRDG"))) << credit.toStdString();
    EXPECT_TRUE(credit.contains(QStringLiteral("CC BY-SA 4.0"))) << credit.toStdString();
}

// The About box shows the kit's one version, whole, beside the program's name.
TEST_F(WindowKeysTest, AboutBoxShowsTheKitsVersion)
{
    QString version;
    bool clearOfTheName = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* about = QApplication::activeModalWidget()) {
            const QLabel* name = about->findChild<QLabel*>(QStringLiteral("Label1"));
            const QLabel* label = about->findChild<QLabel*>(QStringLiteral("Label2"));
            if (name && label) {
                version = label->text();
                clearOfTheName = !label->geometry().intersects(name->geometry())
                    && label->geometry().right() < about->width() - platform::px(240);
            }
            about->close();
        }
    });
    window->aboutCommand();
    EXPECT_EQ(version, QStringLiteral("Ver." KIT_TEST_VERSION));
    EXPECT_TRUE(clearOfTheName);
}

// The kit's licence is named in the About box on a line of its own, whole
// inside the framed name area and clear of the logo and every other text.
TEST_F(WindowKeysTest, AboutBoxNamesTheLicenceInTheNameArea)
{
    QString licence;
    QRect licenceRect, nameArea;
    QStringList overlapped;
    QTimer::singleShot(0, [&] {
        if (QWidget* about = QApplication::activeModalWidget()) {
            // Inside the etched frame of the name area (about_box.cpp).
            nameArea = QRect(QPoint(platform::px(240) + 2, platform::px(300) + 2),
                             QPoint(about->width() - platform::px(240) - 1, platform::px(1800) - 1));
            const QList<QLabel*> labels = about->findChildren<QLabel*>();
            for (const QLabel* label : labels)
                if (label->text().contains(QStringLiteral("MIT"))) {
                    licence = label->text();
                    licenceRect = label->geometry();
                }
            for (const QLabel* label : labels)
                if (label->text() != licence && label->geometry().intersects(licenceRect))
                    overlapped << label->objectName();
            about->close();
        }
    });
    window->aboutCommand();
    EXPECT_EQ(licence, QStringLiteral("MIT ライセンス　© 2026 Teacher's kit maintainers"));
    EXPECT_TRUE(nameArea.contains(licenceRect))
        << "licence at " << licenceRect.x() << "," << licenceRect.y() << " " << licenceRect.width() << "x"
        << licenceRect.height() << ", name area " << nameArea.x() << "," << nameArea.y() << " " << nameArea.width()
        << "x" << nameArea.height();
    EXPECT_TRUE(overlapped.isEmpty()) << overlapped.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
