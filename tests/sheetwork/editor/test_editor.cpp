/*
 * Drives the data editor window in the test process through its named child controls. It checks
 * the window's layout and focus order, loading, saving, deleting, shuffling, Esc, the modal loop
 * that renews the window after a save, and the 問題をつくる dialog. The fixture derives from
 * RecordingServices: its messages recorder keeps every message shown and answers each question
 * from the messages.answers queue, and its print dialog, font dialog and help recorders must stay
 * empty. Each test runs in a fresh temporary folder that is made the current folder, because the
 * editor starts there and writes its print buffer drill.da1 there. Tests act as a user would, by
 * clicking list items and buttons, then read the files back byte for byte.
 */
#include "platform/drive_list/drive_list.h"
#include "sheetwork/editor/data_editor.h"
#include "sheetwork/editor/editor_window.h"
#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/working_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/recording_services.h"
#include "tests/support/sample_sheets.h"
#include "tests/support/small_disk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using kit_test::readBytes;

using editor::EditorWindow;

// A 23-line worksheet in CP932, lines ending CR LF.
QByteArray worksheetBytes()
{
    // Three heading lines, ten questions and ten answers make 23 lines. Each ends in CR LF, so no
    // text follows the last break.
    QString text = QStringLiteral("漢字テスト\r\n三年\r\n第一回\r\n");
    for (int q = 1; q <= 10; ++q)
        text += QStringLiteral("問題%1\r\n").arg(q);
    for (int a = 1; a <= 10; ++a)
        text += QStringLiteral("答え%1\r\n").arg(a);
    return worksheet::encodeCp932(text);
}

class EditorTest : public ::testing::Test, protected kit_test::RecordingServices {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Symbolic links in the temporary path are resolved, so the path compares equal with the
        // folders the editor reports.
        data = QDir(folder.path()).canonicalPath();
        previousCurrent = QDir::currentPath();
        // The editor opens at the current folder, so the test folder is made current here and the
        // previous folder is restored in TearDown.
        ASSERT_TRUE(QDir::setCurrent(data));
    }
    void TearDown() override
    {
        // The editor never prints, opens dialogs or help; any call is a fault.
        EXPECT_TRUE(printDialog.shown.empty()) << "print dialog opened by the editor";
        EXPECT_TRUE(fontDialog.shownFlags.empty()) << "font dialog opened by the editor";
        EXPECT_TRUE(help.calls.empty()) << "help opened by the editor";
        QDir::setCurrent(previousCurrent);
    }

    std::unique_ptr<EditorWindow> openWindow()
    {
        // The window has no parent and gets the fixture's recording services, so every message it
        // shows and every answer it takes goes through the recorders.
        auto window = std::make_unique<EditorWindow>(nullptr, services);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    template <typename T>
    static T* control(EditorWindow& window, const char* name)
    {
        // Searches all descendants by object name. A missing control is recorded as a failure and
        // nullptr is returned.
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static void clickFile(EditorWindow& window, const QString& name)
    {
        auto* files = control<platform::FileListBox>(window, "File1");
        // The name must match exactly one item. The list is scrolled to that item first, so the
        // centre of its rectangle lies inside the viewport when the click lands there.
        const auto matches = files->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(matches.size(), 1) << name.toStdString();
        files->scrollToItem(matches.first());
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(matches.first()).center());
    }

    static void typeName(EditorWindow& window, const QString& name)
    {
        // Sets the box directly rather than through key events.
        control<QLineEdit>(window, "Text1")->setText(name);
    }

    static void typeText(EditorWindow& window, const QString& text)
    {
        control<QPlainTextEdit>(window, "Text2")->setPlainText(text);
    }

    // click() goes through the button's own click handling, the same path a mouse click takes.
    static void press(EditorWindow& window, const char* button) { control<QAbstractButton>(window, button)->click(); }

    QStringList messageTexts() const
    {
        QStringList texts;
        // Only the texts are collected; titles, icons and the question flag are left out. This is
        // used to print the messages when a save fails.
        for (const auto& shown : messages.shown)
            texts << shown.text;
        return texts;
    }

    QTemporaryDir folder;
    QString data;
    QString previousCurrent;
};

// ---- the window -------------------------------------------------------------

TEST_F(EditorTest, WindowHasItsControlsCaptionsTipsAndGeometry)
{
    auto window = openWindow();
    EXPECT_EQ(window->objectName(), QStringLiteral("hensyuu"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("漢字データの編集"));
    EXPECT_EQ(window->size(), QSize(693, 408));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->isModal());

    struct Expected {
        const char* name;
        // Values measured in twips on the form are divided by 15 to give pixels.
        QRect geometry;  // twips / 15, relative to the container
        const char* text;
        const char* tip;
    };
    const Expected table[] = {
        {"Frame1", {16, 16, 361, 209}, "データの読み込み", ""},
        {"Drive1", {16, 24, 161, 20}, "", "漢字データのあるドライブを選択して下さい。"},
        {"Dir1", {16, 48, 161, 146}, "", "漢字データのあるフォルダをダブルクリックして下さい。"},
        {"File1", {184, 24, 161, 174}, "", "漢字データをクリックして下さい。"},
        {"Frame2", {16, 232, 361, 121}, "データの編集", ""},
        {"Text1", {184, 16, 161, 18}, "", "ファイル名を入力して下さい。"},
        {"Command1", {16, 40, 105, 65}, "並べ替え(&K)", "漢字データをランダムに並べ替えます。"},
        {"Command3", {128, 40, 105, 65}, "保存(&S)", "漢字データを上のファイル名で保存します。"},
        {"sakujyo", {240, 40, 105, 65}, "削除(&D)", "上のファイル名の漢字データを削除します。"},
        {"Text2", {400, 16, 273, 337}, "", "この画面で編集できます。"},
        {"Command2", {304, 368, 81, 25}, "戻る(&X)", "メイン画面に戻ります。"},
        {"Shape7", {392, 16, 289, 41}, "", ""},
        {"Shape8", {392, 56, 289, 121}, "", ""},
        {"Shape9", {392, 176, 289, 121}, "", ""},
    };
    // Every control is checked for geometry relative to its parent and for its tool tip. Its
    // caption is taken from a button's text or a group box's title; any other kind of widget must
    // have an empty caption in the table.
    for (const Expected& e : table) {
        QWidget* widget = control<QWidget>(*window, e.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), e.geometry) << e.name;
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(e.tip)) << e.name;
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* frame = qobject_cast<QGroupBox*>(widget))
            text = frame->title();
        EXPECT_EQ(text, QString::fromUtf8(e.text)) << e.name;
    }
    auto* label4 = control<QLabel>(*window, "Label4");
    EXPECT_EQ(label4->text(), QStringLiteral("ﾌｧｲﾙ名 ："));
    // The label sits in Frame2, left of Text1, at the same top of 16.
    EXPECT_EQ(label4->pos(), QPoint(120, 16));
    EXPECT_EQ(control<QWidget>(*window, "Text1")->parentWidget()->objectName(), QStringLiteral("Frame2"));
    EXPECT_EQ(control<QWidget>(*window, "Dir1")->parentWidget()->objectName(), QStringLiteral("Frame1"));

    const std::pair<const char*, QColor> zones[] = {
        {"Shape7", QColor(255, 255, 192)}, {"Shape8", QColor(192, 255, 192)}, {"Shape9", QColor(255, 192, 255)}};
    for (const auto& [name, colour] : zones)
        EXPECT_EQ(control<QWidget>(*window, name)->palette().color(QPalette::Window), colour) << name;

    EXPECT_FALSE(control<QPushButton>(*window, "Command2")->autoDefault());
}

TEST_F(EditorTest, FocusMovesInTheOrderOfTheForm)
{
    auto window = openWindow();
    const char* order[] = {"Drive1", "Dir1", "File1", "Text1", "Command1", "Command3", "sakujyo", "Text2", "Command2"};
    QWidget* at = control<QWidget>(*window, order[0]);
    // Walks the focus chain from Drive1. It skips widgets that take no focus, widgets hidden in
    // this window and widgets that hand their focus to a proxy, so only the proxy is counted. Each
    // control must then follow the one before it in the form's order.
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget* next = at->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus || !next->isVisibleTo(window.get()) || next->focusProxy())
            next = next->nextInFocusChain();
        EXPECT_EQ(next->objectName(), QLatin1String(order[i])) << "after " << order[i - 1];
        at = next;
    }
}

// Tab leaves Text2 for the next control as it leaves every other one; it
// puts no tab character into the teacher's text.
TEST_F(EditorTest, TabMovesFromText2ToBackWithoutTypingATab)
{
    auto window = openWindow();
    // Without an active window the offscreen platform does not report focus, and hasFocus below
    // would be false.
    QApplication::setActiveWindow(window.get());
    auto* text2 = control<QPlainTextEdit>(*window, "Text2");
    text2->setFocus();
    ASSERT_TRUE(text2->hasFocus());
    QTest::keyClick(text2, Qt::Key_Tab);
    EXPECT_TRUE(control<QPushButton>(*window, "Command2")->hasFocus());
    EXPECT_FALSE(window->text2().contains(QLatin1Char('\t')));
}

TEST_F(EditorTest, ZonesLineUpWithTheLinesOfText2)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.dat", worksheetBytes()));
    auto window = openWindow();
    clickFile(*window, "sheet.dat");
    auto* text2 = control<QPlainTextEdit>(*window, "Text2");
    const auto lineTop = [&](int line) {
        // Block numbers start at 0, so line n is block n - 1. The cursor's top is mapped into the
        // window so it can be compared with the shapes' positions.
        QTextCursor cursor(text2->document()->findBlockByNumber(line - 1));
        const QRect rect = text2->cursorRect(cursor);
        return text2->viewport()->mapTo(window.get(), rect.topLeft()).y();
    };
    // Heading on yellow, questions on green, answers on pink, a pixel's slack.
    EXPECT_NEAR(lineTop(4), control<QWidget>(*window, "Shape8")->y(), 1);
    EXPECT_NEAR(lineTop(14), control<QWidget>(*window, "Shape9")->y(), 1);
    EXPECT_NEAR(lineTop(24), control<QWidget>(*window, "Shape9")->geometry().bottom(), 1);
}

// ---- start state and load ---------------------------------------------------------

TEST_F(EditorTest, StartsAtTheCurrentFolderWithEmptyBoxesAndNoSelection)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.dat", worksheetBytes()));
    auto window = openWindow();
    EXPECT_EQ(window->dataFolder(), data);
    // The list shows sheet.dat and nothing else in the folder.
    EXPECT_EQ(control<platform::FileListBox>(*window, "File1")->count(), 1);
    EXPECT_TRUE(window->selectedFileName().isEmpty());
    EXPECT_TRUE(control<QLineEdit>(*window, "Text1")->text().isEmpty());
    EXPECT_TRUE(window->text2().isEmpty());
}

TEST_F(EditorTest, LoadShowsTheFileAndWritesThePrintBufferWithoutTouchingTheCaption)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.dat", worksheetBytes()));
    // A leftover drill.da0 stands in the folder before the load; the load removes it.
    ASSERT_TRUE(kit_test::writeBytes(data + "/drill.da0", "left over\r\n"));
    auto window = openWindow();
    clickFile(*window, "sheet.dat");

    EXPECT_EQ(window->windowTitle(), QStringLiteral("漢字データの編集"));
    EXPECT_EQ(control<QLineEdit>(*window, "Text1")->text(), QStringLiteral("sheet.dat"));
    // The 23 CR LF breaks are shown as 23 newline characters.
    EXPECT_EQ(window->text2().count(QLatin1Char('\n')), 23);
    EXPECT_TRUE(window->text2().startsWith(QStringLiteral("漢字テスト\n三年\n")));
    // The print buffer holds the loaded file's bytes followed by one more CR LF.
    EXPECT_EQ(readBytes(data + "/drill.da1"), worksheetBytes() + "\r\n");
    EXPECT_FALSE(QFile::exists(data + "/drill.da0"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EditorTest, AFailedLoadIsReportedAndLeavesBothBoxesAlone)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.dat", worksheetBytes()));
    auto window = openWindow();
    typeName(*window, "mine.dat");
    typeText(*window, "typed\n");
    // The file is removed after the list showed it, so the click names a file that can no longer
    // be read.
    ASSERT_TRUE(QFile::remove(data + "/sheet.dat"));  // gone after it was listed
    clickFile(*window, "sheet.dat");

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("sheet.dat")));
    EXPECT_FALSE(messages.shown[0].question);
    // A failed load keeps both what was typed in the name box and what was typed in the text box.
    EXPECT_EQ(control<QLineEdit>(*window, "Text1")->text(), QStringLiteral("mine.dat"));
    EXPECT_EQ(window->text2(), QStringLiteral("typed\n"));
}

TEST_F(EditorTest, BrowsingKeepsBothBoxesAndAnUnreadyDriveLeavesTheListsUsable)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.dat", worksheetBytes()));
    ASSERT_TRUE(QDir(data).mkdir("sub"));
    ASSERT_TRUE(kit_test::writeBytes(data + "/sub/other.txt", "x\r\n"));
    auto window = openWindow();
    clickFile(*window, "sheet.dat");
    const QString loaded = window->text2();

    auto* dir1 = control<platform::FolderListBox>(*window, "Dir1");
    auto* file1 = control<platform::FileListBox>(*window, "File1");
    // Changing folder changes the file list, which now shows other.txt. No file is chosen, but the
    // name and the loaded text stay as they were.
    ASSERT_TRUE(dir1->setPath(data + "/sub"));
    EXPECT_EQ(file1->path(), data + "/sub");
    EXPECT_EQ(file1->count(), 1);
    EXPECT_TRUE(window->selectedFileName().isEmpty());
    EXPECT_EQ(control<QLineEdit>(*window, "Text1")->text(), QStringLiteral("sheet.dat"));
    EXPECT_EQ(window->text2(), loaded);

    // A volume that went away after it was listed.
    auto* drive1 = control<platform::DriveListBox>(*window, "Drive1");
    const QString driveBefore = drive1->drive();
    // Emitting the signal stands for the user picking a volume that has since gone. One message
    // names it, and the folder, drive and file lists keep what they showed before.
    emit drive1->driveChanged(data + "/no-such-volume");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("no-such-volume")));
    EXPECT_EQ(dir1->path(), data + "/sub");
    EXPECT_EQ(drive1->drive(), driveBefore);
    EXPECT_EQ(file1->count(), 1);
}

TEST_F(EditorTest, AccessKeysOfTheCaptionsAreAltShortcuts)
{
    // Key events do not reach the shortcut map on the offscreen platform, so
    // the shortcuts the buttons registered are checked instead.
    auto window = openWindow();
    const std::pair<const char*, const char*> keys[] = {
        {"Command1", "Alt+K"}, {"Command3", "Alt+S"}, {"sakujyo", "Alt+D"}, {"Command2", "Alt+X"}};
    for (const auto& [name, key] : keys)
        EXPECT_EQ(control<QAbstractButton>(*window, name)->shortcut(), QKeySequence(QString::fromLatin1(key))) << name;
}

// ---- save ---------------------------------------------------------------------

TEST_F(EditorTest, SaveYesWritesTheTextAndOneMoreLineEndThenRenews)
{
    auto window = openWindow();
    typeName(*window, "new.dat");
    typeText(*window, QStringLiteral("一行目\n二行目"));
    // The queue holds one answer: Yes to "save the data?".
    messages.answers = {true};
    press(*window, "Command3");

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("データを保存しますか？"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("sheetwork"));
    EXPECT_EQ(messages.shown[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(messages.shown[0].question);
    // Each newline becomes CR LF in CP932, and one more CR LF follows the text even though the
    // text did not end in a newline.
    EXPECT_EQ(readBytes(data + "/new.dat"), worksheet::encodeCp932(QStringLiteral("一行目\r\n二行目\r\n")));
    EXPECT_EQ(window->outcome(), EditorWindow::Outcome::Renew);
    EXPECT_FALSE(window->isVisible());
    // A save does not touch the print buffer; none existed here, and none is made.
    EXPECT_FALSE(QFile::exists(data + "/drill.da1"));  // working files untouched
}

TEST_F(EditorTest, SaveAnsweredNoChangesNothing)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/old.dat", "old\r\n"));
    auto window = openWindow();
    clickFile(*window, "old.dat");
    typeText(*window, "new");
    messages.answers = {false};
    press(*window, "Command3");
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(readBytes(data + "/old.dat"), QByteArray("old\r\n"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(control<QLineEdit>(*window, "Text1")->text(), QStringLiteral("old.dat"));
}

TEST_F(EditorTest, SaveFailuresShowTheMessageAndChangeNothing)
{
    // A regular file where a folder is expected stands for a missing folder too.
    ASSERT_TRUE(kit_test::writeBytes(data + "/plain", "x"));
    // An empty name, a missing folder, a plain file used as a folder, "." and an existing folder.
    // None of these can be saved as a file.
    const QString names[] = {"", "nosuch/x.dat", "plain/x.dat", ".", "sub"};
    ASSERT_TRUE(QDir(data).mkdir("sub"));
    for (const QString& name : names) {
        messages.shown.clear();
        auto window = openWindow();
        typeName(*window, name);
        typeText(*window, "text");
        messages.answers = {true};
        press(*window, "Command3");
        // Two messages: the save question, answered Yes, then the failure.
        ASSERT_EQ(messages.shown.size(), 2u) << name.toStdString();
        EXPECT_EQ(messages.shown[1].text, QStringLiteral("パスが見つからないか、保存するファイル名が正しくありません"));
        EXPECT_FALSE(messages.shown[1].question);
        EXPECT_TRUE(window->isVisible()) << name.toStdString();
        EXPECT_EQ(control<QLineEdit>(*window, "Text1")->text(), name);
        EXPECT_EQ(window->text2(), QStringLiteral("text"));
    }
    // After all five attempts only plain and sub are in the folder, so no temporary file was left
    // behind.
    QStringList left = QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"plain", "sub"}));
    EXPECT_EQ(readBytes(data + "/plain"), QByteArray("x"));
}

TEST_F(EditorTest, SaveOfTextCp932CannotHoldIsRefusedNamingTheCharactersAndWhereTheyStand)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/old.dat", "old\r\n"));
    auto window = openWindow();
    typeName(*window, "old.dat");
    // 𠮟 and 😀 have no CP932 form and 漢 does. old.dat exists but was not loaded, so the replace
    // question comes first, then the save question, then the refusal.
    typeText(*window, QStringLiteral("𠮟る\n😀と漢字"));
    messages.answers = {true, true};
    press(*window, "Command3");

    ASSERT_EQ(messages.shown.size(), 3u);  // replace it? save it? refused
    const QString refusal = messages.shown[2].text;
    EXPECT_TRUE(refusal.contains(QStringLiteral("「𠮟」（1行目の1文字目）"))) << refusal.toStdString();
    // 😀 is counted as one character in column 1, even though it takes two UTF-16 units.
    EXPECT_TRUE(refusal.contains(QStringLiteral("「😀」（2行目の1文字目）"))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("漢"))) << refusal.toStdString();
    EXPECT_EQ(readBytes(data + "/old.dat"), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{"old.dat"});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(EditorTest, SaveOnAFullDiskKeepsTheOldFileWhole)
{
    // SmallDisk mounts a small tmpfs for the test, and fill() then leaves no free space on it.
    const kit_test::SmallDisk smallDisk;
    if (!smallDisk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QString disk = smallDisk.path();

    const QByteArray old = worksheetBytes();
    ASSERT_TRUE(kit_test::writeBytes(disk + "/sheet.dat", old));
    smallDisk.fill();
    auto window = openWindow();
    ASSERT_TRUE(control<platform::FolderListBox>(*window, "Dir1")->setPath(disk));
    clickFile(*window, "sheet.dat");  // its print buffer cannot be written either
    // The load's failure message is dropped, so the counts below start from the save.
    messages.shown.clear();
    typeName(*window, "sheet.dat");
    // A sheet of the usual size: Qt would have held it in its buffer and
    // reported the failed flush as success.
    typeText(*window, QStringLiteral("新しい問題の行です\n").repeated(30));
    // The failed load left nothing loaded, so replacing sheet.dat is asked.
    messages.answers = {true, true};
    // Two questions answered Yes: replace sheet.dat, then save the data. The refusal is the third
    // message.
    press(*window, "Command3");

    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].text, QStringLiteral("パスが見つからないか、保存するファイル名が正しくありません"));
    EXPECT_EQ(readBytes(disk + "/sheet.dat"), old);
    // filler is the file that fill() wrote. No temporary file of the save is left beside the old
    // sheet.
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList({"filler", "sheet.dat"}));
    EXPECT_TRUE(window->isVisible());
}

// The desktop unmounts a pulled stick lazily: its path then shows the empty
// folder it was mounted on, on the internal disk. A save must not land there
// while the stick keeps the old text.
TEST_F(EditorTest, SaveAfterTheStickWasPulledWritesNothingAndSaysTheFolderIsGone)
{
    const QString stick = data + "/stick";
    ASSERT_TRUE(QDir(data).mkdir("stick"));
    // ::mount needs root. Without it the test is skipped and the stick folder stays an ordinary
    // empty folder.
    if (::mount("tmpfs", QFile::encodeName(stick).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ASSERT_TRUE(kit_test::writeBytes(stick + "/sheet.dat", worksheetBytes()));
    // 2年 exists only on the mounted tmpfs, so its absence later shows that the list was read again
    // after the unmount.
    ASSERT_TRUE(QDir(stick).mkdir("2年"));

    auto window = openWindow();
    auto* dir1 = control<platform::FolderListBox>(*window, "Dir1");
    ASSERT_TRUE(dir1->setPath(stick));
    clickFile(*window, "sheet.dat");
    ASSERT_TRUE(messages.shown.empty());
    typeText(*window, QStringLiteral("書き直した見出し\n"));
    // MNT_DETACH unmounts lazily. The same path now shows the empty mount-point folder on the disk
    // underneath.
    ASSERT_EQ(::umount2(QFile::encodeName(stick).constData(), MNT_DETACH), 0);
    messages.answers = {true};
    press(*window, "Command3");

    ASSERT_EQ(messages.shown.size(), 2u);  // the question, then why nothing was saved
    EXPECT_EQ(messages.shown[1].text,
              QStringLiteral("フォルダ「%1」がなくなりました（USB メモリが抜かれたなど）。何も書き込んでいません。")
                  .arg(stick));
    // Nothing at all was written into the folder underneath, not even a temporary file.
    EXPECT_EQ(QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(window->outcome(), EditorWindow::Outcome::Renew);
    // The lists show what is there now: the empty folder, without 2年.
    EXPECT_EQ(dir1->path(), stick);
    // The folder list now shows the folder that the path names after the unmount, not the one that
    // was mounted there before.
    EXPECT_EQ(dir1->shownFolder(), platform::folderIdentity(stick));
    EXPECT_TRUE(dir1->findItems("2年", Qt::MatchExactly).isEmpty());
    EXPECT_EQ(control<platform::FileListBox>(*window, "File1")->count(), 0);
}

TEST_F(EditorTest, EachLoadAndUnchangedSaveAddsOneEmptyLastLine)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.dat", worksheetBytes()));
    // Each round loads the file and saves it unchanged, adding one CR LF each time. After round 1
    // the file ends in one extra CR LF, after round 2 in two.
    for (int round = 1; round <= 2; ++round) {
        auto window = openWindow();
        clickFile(*window, "sheet.dat");
        messages.answers = {true};
        press(*window, "Command3");
        ASSERT_EQ(window->outcome(), EditorWindow::Outcome::Renew);
        EXPECT_EQ(readBytes(data + "/sheet.dat"), worksheetBytes() + QByteArray("\r\n").repeated(round));
    }
}

// A file goes back in the encoding it came in: CP932 byte for byte (0x5C
// shown as ¥ and written as 0x5C), UTF-8 as UTF-8, with its BOM if it had one.
TEST_F(EditorTest, AnUnchangedSaveKeepsEachFilesEncodingAndBytes)
{
    // Each case gives the file's bytes, the text Text2 must show, and the bytes an unchanged save
    // must write. That is the same file with one more line end in its own encoding.
    const QByteArray bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        QByteArray file;
        QString shown;
        QByteArray saved;
    } cases[] = {
        {"CP932 with the yen byte", worksheet::encodeCp932(QStringLiteral("漢字 100")) + "\x5C\r\n",
         QStringLiteral("漢字 100¥\n"), worksheet::encodeCp932(QStringLiteral("漢字 100")) + "\x5C\r\n\r\n"},
        {"UTF-8", QStringLiteral("𠮟る\r\nC:\\ ¥\r\n").toUtf8(), QStringLiteral("𠮟る\nC:\\ ¥\n"),
         QStringLiteral("𠮟る\r\nC:\\ ¥\r\n\r\n").toUtf8()},
        {"UTF-8 with BOM", bom + QStringLiteral("かな\r\n").toUtf8(), QStringLiteral("かな\n"),
         bom + QStringLiteral("かな\r\n\r\n").toUtf8()},
        {"ASCII only", "abc\\\r\n", QStringLiteral("abc¥\n"), "abc\\\r\n\r\n"},
        // Notepad's "Unicode": かな CR LF in UTF-16LE after its mark; and big-endian.
        {"UTF-16LE with BOM", QByteArray("\xFF\xFE\x4B\x30\x6A\x30\r\x00\n\x00", 10), QStringLiteral("かな\n"),
         QByteArray("\xFF\xFE\x4B\x30\x6A\x30\r\x00\n\x00\r\x00\n\x00", 14)},
        {"UTF-16BE with BOM", QByteArray("\xFE\xFF\x30\x4B\x30\x6A\x00\r\x00\n", 10), QStringLiteral("かな\n"),
         QByteArray("\xFE\xFF\x30\x4B\x30\x6A\x00\r\x00\n\x00\r\x00\n", 14)},
        // The stray LF of a CR LF file shows nothing and keeps the lines in
        // place; a save leaves it out.
        {"stray LF", "a\nb\r\nc\r\n", QStringLiteral("ab\nc\n"), "ab\r\nc\r\n\r\n"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The same file name is written again for each case, and each case opens a fresh window.
        ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.txt", entry.file));
        auto window = openWindow();
        clickFile(*window, "sheet.txt");
        EXPECT_EQ(window->text2(), entry.shown);
        messages.answers = {true};
        press(*window, "Command3");
        ASSERT_EQ(window->outcome(), EditorWindow::Outcome::Renew);
        EXPECT_EQ(readBytes(data + "/sheet.txt"), entry.saved);
    }
}

TEST_F(EditorTest, AUtf8FileTakesCharactersCp932CannotHold)
{
    // The file is UTF-8, so 𠮟, which has no CP932 form, can be saved to it.
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.txt", QStringLiteral("叱る\r\n").toUtf8()));
    auto window = openWindow();
    clickFile(*window, "sheet.txt");
    typeText(*window, QStringLiteral("𠮟る"));
    messages.answers = {true};
    press(*window, "Command3");
    ASSERT_EQ(window->outcome(), EditorWindow::Outcome::Renew);
    EXPECT_EQ(readBytes(data + "/sheet.txt"), QStringLiteral("𠮟る\r\n").toUtf8());
    // The file was loaded, so no replace question is asked and no refusal follows.
    EXPECT_EQ(messages.shown.size(), 1u) << "only the question";
}

// A real sheet as Notepad saves it as "Unicode": shown as the CP932 sheet
// is, and saved back as Notepad would save the edited text (iconv's bytes).
TEST_F(EditorTest, ANotepadUnicodeSheetIsEditedAndSavedAsNotepadUnicode)
{
    QFile sample(kit_test::sampleSheetPath(3, 1));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray cp932 = sample.readAll();
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.txt", kit_test::notepadUnicode(cp932)));
    auto window = openWindow();
    clickFile(*window, "sheet.txt");
    ASSERT_TRUE(messages.shown.empty());
    // The expected text is the CP932 sample decoded, with CR LF turned into newlines.
    QString expected = worksheet::decodeCp932(cp932);
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(window->text2(), expected);
    // Its print buffer is UTF-8 with a byte-order mark, like a UTF-8 file's.
    EXPECT_EQ(readBytes(data + "/drill.da1"), "\xEF\xBB\xBF" + kit_test::iconv(cp932 + "\r\n", "CP932", "UTF-8"));

    QStringList lines = expected.split(QLatin1Char('\n'));
    // Only the first line is changed. The expected file is the edited text in CP932 with CR LF
    // breaks and one more CR LF, turned into Unicode by the same test helper.
    lines[0] = QStringLiteral("３年　漢字テスト①　やりなおし");
    typeText(*window, lines.join(QLatin1Char('\n')));
    messages.answers = {true};
    press(*window, "Command3");
    ASSERT_EQ(window->outcome(), EditorWindow::Outcome::Renew);
    const QByteArray edited = worksheet::encodeCp932(lines.join(QStringLiteral("\r\n"))) + "\r\n";
    EXPECT_EQ(readBytes(data + "/sheet.txt"), kit_test::notepadUnicode(edited));
}

// A UTF-8 sheet with one damaged byte reads as UTF-8; the load names the
// line, and a save of the mark left for the byte is refused, naming line
// and column, so the teacher mends it before the file changes.
TEST_F(EditorTest, AUtf8SheetWithADamagedByteNamesItsLineAndASaveNamesLineAndColumn)
{
    QFile sample(kit_test::sampleSheetPath(3, 1));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = kit_test::iconv(sample.readAll(), "CP932", "UTF-8").split('\n');
    lines[4].remove(5, 1);  // line 5: the second character cut short
    const QByteArray damaged = lines.join('\n');
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.txt", damaged));
    auto window = openWindow();
    clickFile(*window, "sheet.txt");

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(messages.shown[0].question);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("「sheet.txt」の5行目に、読めないバイトがあります。その所は「\uFFFD」と表示されます。"));
    EXPECT_TRUE(window->text2().startsWith(QStringLiteral("３年　漢字テスト①\n")));

    messages.answers = {true};
    press(*window, "Command3");
    // The load's warning, the save question answered Yes, then the refusal. The file was loaded,
    // so no replace question is asked.
    ASSERT_EQ(messages.shown.size(), 3u);
    // Qt leaves one mark for each byte of the character cut short.
    EXPECT_TRUE(messages.shown[2].text.contains(QStringLiteral("「\uFFFD」（5行目の2文字目、5行目の3文字目）")))
        << messages.shown[2].text.toStdString();
    // The refused save leaves the damaged file byte for byte as it was.
    EXPECT_EQ(readBytes(data + "/sheet.txt"), damaged);
    EXPECT_TRUE(window->isVisible());
}

// The temporary file of a save is short whatever the name: a name of 248 to
// 255 bytes saves in a real folder and leaves nothing else there.
TEST_F(EditorTest, ANameOf248BytesOrMoreSaves)
{
    for (const int bytes : {248, 255}) {
        SCOPED_TRACE(bytes);
        // Each of these characters takes 3 bytes in UTF-8 and ".txt" takes 4. For 248: (248 - 4) /
        // 3 = 81 characters, 243 bytes, plus 1 'x' and 4 makes 248. For 255: 83 characters, 249
        // bytes, plus 2 'x' and 4 makes 255.
        const QString name = QStringLiteral("漢字テスト").repeated(20).left((bytes - 4) / 3)
            + QString((bytes - 4) % 3, QLatin1Char('x')) + QStringLiteral(".txt");
        ASSERT_EQ(QFile::encodeName(name).size(), bytes);
        ASSERT_TRUE(kit_test::writeBytes(data + "/" + name, worksheetBytes()));
        auto window = openWindow();
        clickFile(*window, name);
        typeText(*window, window->text2().replace(QStringLiteral("問題1\n"), QStringLiteral("もんだい1\n")));
        messages.answers = {true};
        press(*window, "Command3");
        ASSERT_EQ(window->outcome(), EditorWindow::Outcome::Renew) << messageTexts().join(" / ").toStdString();
        // The expected bytes are the sheet with its first question line swapped for the edited
        // one, plus the one extra CR LF.
        EXPECT_EQ(readBytes(data + "/" + name),
                  worksheetBytes().replace("\x96\xE2\x91\xE8\x31\r\n", "\x82\xE0\x82\xF1\x82\xBE\x82\xA2\x31\r\n")
                      + "\r\n");
        // Only the print buffer and the saved file remain, so the save's temporary file did not
        // stay.
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), (QStringList{"drill.da1", name}));
        // The file is removed so the next round's listing shows only its own name.
        ASSERT_TRUE(QFile::remove(data + "/" + name));
    }
}

// Loaded from 1年, saved in 2年 under the same name: the save asks before it
// replaces the other folder's file, naming it; only Yes replaces it, and the
// usual question follows.
TEST_F(EditorTest, SaveAsksBeforeReplacingAFileItDidNotLoad)
{
    const QString first = data + "/1年", second = data + "/2年";
    // The two folders hold files of the same name but with different sheets, so what ends up in 2年
    // shows which text was saved.
    ASSERT_TRUE(QDir(data).mkdir("1年") && QDir(data).mkdir("2年"));
    QFile grade1(kit_test::sampleSheetPath(1, 1)), grade2(kit_test::sampleSheetPath(2, 1));
    ASSERT_TRUE(grade1.open(QIODevice::ReadOnly) && grade2.open(QIODevice::ReadOnly));
    const QByteArray firstSheet = grade1.readAll(), secondSheet = grade2.readAll();
    ASSERT_TRUE(kit_test::writeBytes(first + "/第1回.txt", firstSheet));
    ASSERT_TRUE(kit_test::writeBytes(second + "/第1回.txt", secondSheet));
    const QString question = QStringLiteral("「2年/第1回.txt」はすでにあります。置き換えますか？");

    const struct {
        const char* what;
        std::deque<bool> answers;
        int questions;
        QByteArray left;
    } cases[] = {
        {"No to replacing", {false}, 1, secondSheet},
        {"Yes to replacing, No to saving", {true, false}, 2, secondSheet},
        {"Yes to both", {true, true}, 2, firstSheet + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        auto window = openWindow();
        auto* dir1 = control<platform::FolderListBox>(*window, "Dir1");
        ASSERT_TRUE(dir1->setPath(first));
        clickFile(*window, "第1回.txt");
        // The folder is changed after the load without loading anything, so the save's target in
        // 2年 is a file the editor did not load.
        ASSERT_TRUE(dir1->setPath(second));
        messages.answers = c.answers;
        press(*window, "Command3");

        ASSERT_EQ(messages.shown.size(), size_t(c.questions));
        EXPECT_EQ(messages.shown[0].text, question);
        EXPECT_TRUE(messages.shown[0].question);
        if (c.questions == 2) {
            EXPECT_EQ(messages.shown[1].text, QStringLiteral("データを保存しますか？"));
        }
        EXPECT_EQ(readBytes(second + "/第1回.txt"), c.left);
        // The file in 1年 that the text came from is never changed.
        EXPECT_EQ(readBytes(first + "/第1回.txt"), firstSheet);
    }

    // Back in the folder it came from, the loaded file is saved as before:
    // one question.
    messages.shown.clear();
    auto window = openWindow();
    ASSERT_TRUE(control<platform::FolderListBox>(*window, "Dir1")->setPath(first));
    clickFile(*window, "第1回.txt");
    messages.answers = {true};
    press(*window, "Command3");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("データを保存しますか？"));
    // Saving back into the folder it was loaded from adds one CR LF, as any unchanged save does.
    EXPECT_EQ(readBytes(first + "/第1回.txt"), firstSheet + "\r\n");

    // A name typed over an existing file of this folder asks too.
    messages.shown.clear();
    auto typed = openWindow();
    ASSERT_TRUE(control<platform::FolderListBox>(*typed, "Dir1")->setPath(first));
    typeName(*typed, "第1回.txt");
    typeText(*typed, "typed");
    // No answers are queued for this save. It shows only the replace question, and the file keeps
    // what the save above wrote.
    press(*typed, "Command3");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("「1年/第1回.txt」はすでにあります。置き換えますか？"));
    EXPECT_EQ(readBytes(first + "/第1回.txt"), firstSheet + "\r\n");
}

// ---- delete ---------------------------------------------------------------------

TEST_F(EditorTest, DeleteRemovesOnlyTheTargetThenRenews)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.dat", worksheetBytes()));
    auto window = openWindow();
    clickFile(*window, "sheet.dat");
    // The print buffer is read after the load, so the test can show that the delete leaves it
    // alone.
    const QByteArray buffer = readBytes(data + "/drill.da1");
    messages.shown.clear();

    // No at the first delete keeps the file and the window.
    messages.answers = {false};
    press(*window, "sakujyo");
    EXPECT_TRUE(QFile::exists(data + "/sheet.dat"));
    EXPECT_TRUE(window->isVisible());

    messages.answers = {true};
    press(*window, "sakujyo");
    // Both delete questions are counted: the No and the Yes.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("データを削除していいですか？"));
    EXPECT_TRUE(messages.shown[1].question);
    EXPECT_FALSE(QFile::exists(data + "/sheet.dat"));
    EXPECT_EQ(readBytes(data + "/drill.da1"), buffer);
    EXPECT_EQ(window->outcome(), EditorWindow::Outcome::Renew);
}

TEST_F(EditorTest, DeleteOfAMissingOrEmptyNameShowsTheMessage)
{
    ASSERT_TRUE(QDir(data).mkdir("sub"));
    // An empty name, a name not in the folder, and a folder. None of these is a file that can be
    // deleted.
    for (const QString& name : {QString(), QStringLiteral("missing.dat"), QStringLiteral("sub")}) {
        messages.shown.clear();
        auto window = openWindow();
        typeName(*window, name);
        messages.answers = {true};
        press(*window, "sakujyo");
        ASSERT_EQ(messages.shown.size(), 2u) << name.toStdString();
        EXPECT_EQ(messages.shown[1].text, QStringLiteral("パスが見つからないか、削除するファイル名が正しくありません"));
        EXPECT_TRUE(window->isVisible());
    }
    // The delete of "sub" did not remove the folder.
    EXPECT_TRUE(QFileInfo(data + "/sub").isDir());
}

// ---- shuffle and back ---------------------------------------------------------------

TEST_F(EditorTest, ShuffleFailureShowsTheEditorsMessageAndNothingMore)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.dat", worksheetBytes()));
    auto window = openWindow();
    typeName(*window, "typed.dat");
    typeText(*window, "typed");
    // Nothing was loaded, so no print buffer exists for the shuffle to reorder.
    press(*window, "Command1");  // nothing loaded here: no print buffer

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("並べ替えるデータが読み込まれていません"));
    // The message has no closing 。, which tells the editor's own no-data text apart from the
    // shuffle's other messages.
    EXPECT_FALSE(messages.shown[0].text.endsWith(QStringLiteral("。")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("漢字データの編集"));
    EXPECT_EQ(control<QLineEdit>(*window, "Text1")->text(), QStringLiteral("typed.dat"));
    EXPECT_EQ(window->text2(), QStringLiteral("typed"));
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{"sheet.dat"});
    EXPECT_TRUE(window->isVisible());
}

// The editor's message is for no data loaded only: with a sheet loaded and
// no file chosen in the list, the shuffle says that.
TEST_F(EditorTest, AShuffleFaultOtherThanNoDataIsToldByItsCause)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.dat", worksheetBytes()));
    // A print buffer is present but no file is chosen in the list, so the shuffle fails for a
    // cause other than no data.
    ASSERT_TRUE(kit_test::writeBytes(data + "/" + worksheet::kPrintBufferName, worksheetBytes()));
    auto window = openWindow();
    press(*window, "Command1");

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("並べ替える漢字データのファイルが選ばれていません。"));
}

TEST_F(EditorTest, ShuffleAfterALoadReordersTheFileIntoText2AndTheBuffer)
{
    ASSERT_TRUE(kit_test::writeBytes(data + "/sheet.dat", worksheetBytes()));
    auto window = openWindow();
    clickFile(*window, "sheet.dat");
    // The typed change is lost because the shuffle reorders the loaded file into Text2, not the
    // text on screen.
    typeText(*window, "unsaved change");
    press(*window, "Command1");

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(control<QLineEdit>(*window, "Text1")->text(), QStringLiteral("sheet.dat"));
    const QStringList lines = window->text2().split(QLatin1Char('\n'));
    // 23 breaks split into 24 parts; the last part is what follows the final break.
    ASSERT_EQ(lines.size(), 24);  // 23 lines and what follows the last break
    for (int n = 1; n <= 10; ++n) {
        const QString question = lines[2 + n];
        ASSERT_TRUE(question.startsWith(QStringLiteral("問題")));
        // Questions sit at indices 3 to 12 and answers at 13 to 22. The shuffle must keep each
        // question with its answer, so the answer at 12 + n carries the same number as the
        // question at 2 + n.
        EXPECT_EQ(lines[12 + n], QStringLiteral("答え") + question.mid(2)) << n;
    }
    EXPECT_TRUE(QFile::exists(data + "/drill.da1"));
}

TEST_F(EditorTest, EscAnywhereActsAsBack)
{
    auto window = openWindow();
    auto* text2 = control<QPlainTextEdit>(*window, "Text2");
    text2->setFocus();
    QTest::keyClick(text2, Qt::Key_Escape);
    EXPECT_EQ(window->outcome(), EditorWindow::Outcome::Back);
    EXPECT_FALSE(window->isVisible());
}

// ---- the modal loop ---------------------------------------------------------------

// Runs the editor modally; each step acts on the next editor window shown.
editor::EditorExit runWithSteps(sheetwork_ui::Services& services, std::vector<std::function<void(EditorWindow&)>> steps,
                                int* windowsSeen)
{
    // runDataEditor blocks in its modal loop. Timers keep firing inside that loop, so the steps
    // run from a timer that checks every 10 ms for a newly shown editor.
    QTimer poll;
    // A guarded pointer: a renewed window may reuse the old one's address.
    QPointer<EditorWindow> last;
    *windowsSeen = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<EditorWindow*>(QApplication::activeModalWidget());
        // Only a visible editor window that has not been handled yet gets a step.
        if (!window || window == last || !window->isVisible())
            return;
        last = window;
        const int index = (*windowsSeen)++;
        if (index < static_cast<int>(steps.size()))
            steps[index](*window);
        else
            window->close();  // a window nobody expected; end the loop
    });
    poll.start(10);
    // A step that leaves its window open would hang the run; end it instead.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "an editor window stayed open";
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    // After 10 s the guard closes whatever modal window is still open, so a stuck step fails the
    // test instead of hanging it.
    guard.start(10000);
    return editor::runDataEditor(nullptr, services);
}

TEST_F(EditorTest, ASaveRenewsTheEditorAtTheCurrentFolderAndBackEndsIt)
{
    ASSERT_TRUE(QDir(data).mkpath("other"));
    int windows = 0;
    // "<unset>" tells a second step that never ran apart from one that read empty values.
    QString secondFolder = "<unset>", secondName = "<unset>", secondText = "<unset>";
    const auto exit =
        runWithSteps(services,
                     {[&](EditorWindow& w) {
                          // ASSERT inside a lambda returns only from the lambda; the run goes on
                          // to the next window.
                          ASSERT_TRUE(w.findChild<platform::FolderListBox*>("Dir1")->setPath(data + "/other"));
                          typeName(w, "new.dat");
                          typeText(w, "saved");
                          messages.answers = {true};
                          press(w, "Command3");
                      },
                      [&](EditorWindow& w) {
                          secondFolder = w.dataFolder();
                          secondName = w.findChild<QLineEdit*>("Text1")->text();
                          secondText = w.text2();
                          QTest::keyClick(&w, Qt::Key_Escape);
                      }},
                     &windows);
    // The save renewed the editor into a second window, and Esc there ended the loop as Back.
    EXPECT_EQ(exit, editor::EditorExit::Back);
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(readBytes(data + "/other/new.dat"), QByteArray("saved\r\n"));
    // The renewed window opens at the current folder, not at "other" where the file was saved,
    // with both boxes empty.
    EXPECT_EQ(secondFolder, data);
    EXPECT_EQ(secondName, QString());
    EXPECT_EQ(secondText, QString());
}

TEST_F(EditorTest, TheCloseBoxClosesOnlyTheEditor)
{
    int windows = 0;
    // Closing the window directly, as the close box does, ends the editor with CloseBox.
    const auto exit = runWithSteps(services, {[](EditorWindow& w) { w.close(); }}, &windows);
    EXPECT_EQ(exit, editor::EditorExit::CloseBox);
    EXPECT_EQ(windows, 1);
}

// ---- 問題をつくる -------------------------------------------------------------------

// A sheet being written: headings, questions 1 to 3 with their answers,
// question 4 without its answer yet, the other lines empty.
QStringList sheetBeingWritten()
{
    // Three heading lines, questions 1 to 4, then six empty question lines, answers 1 to 3 and
    // seven empty answer lines: 23 lines. Pair 4 has a question but no answer, so the first pair
    // with both lines free is pair 5.
    QStringList lines = {QStringLiteral("３年　漢字テスト①"), QStringLiteral("（　）組　（　）番"),
                         QStringLiteral("カタカナの　ところを　漢字で　書きましょう。")};
    for (int k = 1; k <= 10; ++k)
        lines << (k <= 4 ? QStringLiteral("問題%1").arg(k) : QString());
    for (int k = 1; k <= 10; ++k)
        lines << (k <= 3 ? QStringLiteral("答え%1").arg(k) : QString());
    return lines;
}

// Opens 問題をつくる by its button and types keys into the dialog as a
// teacher does, without the mouse; a dialog the keys leave open is
// cancelled so the run goes on.
void typeIntoMakeQuestion(EditorWindow& window, const std::function<void(QWidget&)>& keys)
{
    bool opened = false;
    QTimer poll;
    // The flag makes the keys run once, for the first dialog named mondaiTsukuri that becomes the
    // active modal widget.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (opened || !dialog || dialog->objectName() != QLatin1String("mondaiTsukuri"))
            return;
        opened = true;
        // Made active so that focusWidget(), which the key helpers send to, refers to the dialog's
        // control.
        QApplication::setActiveWindow(dialog);
        keys(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the keys left the dialog open";
            dialog->reject();
        }
    });
    poll.start(10);
    window.findChild<QPushButton*>(QStringLiteral("tsukuru"))->click();
    // If the click returns before the dialog ever appeared, opened stays false and the test fails
    // here.
    EXPECT_TRUE(opened);
}

// Japanese comes through the input method, which commits the converted text.
void keysInFocus(QWidget& dialog, const QString& text)
{
    // An input method event that only carries a commit string puts the text in at the cursor, as a
    // finished conversion does.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(dialog.focusWidget(), &commit);
}

void keyInFocus(QWidget& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // Keys go to whichever control of the dialog has focus now, so Tab moves later keys on to the
    // next control.
    QTest::keyClick(dialog.focusWidget(), key, modifiers);
}

// Types the sentence and selects count characters from its start with Shift+Right.
void typeAndSelect(QWidget& dialog, const QString& sentence, int count)
{
    keysInFocus(dialog, sentence);
    // Home, then count presses of Shift+Right, selects the first count characters. The test
    // expects that selection as the answer and its reading in katakana in the question.
    keyInFocus(dialog, Qt::Key_Home);
    for (int i = 0; i < count; ++i)
        keyInFocus(dialog, Qt::Key_Right, Qt::ShiftModifier);
}

TEST_F(EditorTest, MakeQuestionFillsTheFirstFreePairOrThePairAtTheCursor)
{
    const struct {
        const char* what;
        QStringList text;
        int cursorLine;  // 1 for the first line of Text2
        std::function<void(QWidget&)> keys;
        int pair;  // 0: nothing written
        const char16_t* question;
        const char16_t* answer;
    } cases[] = {
        {"first free pair", sheetBeingWritten(), 1,
         [](QWidget& d) {
             typeAndSelect(d, QStringLiteral("新潟県の　お米。"), 2);
             keyInFocus(d, Qt::Key_Return);
         },
         5, u"ニイガタ県の　お米。", u"新潟"},
        {"a new text",
         {QString()},
         1,
         [](QWidget& d) {
             typeAndSelect(d, QStringLiteral("夕日が　しずむ。"), 2);
             keyInFocus(d, Qt::Key_Return);
         },
         1,
         u"ユウヒが　しずむ。",
         u"夕日"},
        {"cursor on a question, not chosen", sheetBeingWritten(), 5,
         [](QWidget& d) {
             typeAndSelect(d, QStringLiteral("海の　水。"), 1);
             keyInFocus(d, Qt::Key_Return);
         },
         5, u"ウミの　水。", u"海"},
        // MeCab reads 一人 イチニン; the teacher puts it right in the question line.
        {"cursor on an answer, chosen, reading corrected", sheetBeingWritten(), 15,
         [](QWidget& d) {
             typeAndSelect(d, QStringLiteral("一人で　行く。"), 2);
             keyInFocus(d, Qt::Key_Tab);  // to the question line
             keyInFocus(d, Qt::Key_A, Qt::ControlModifier);
             keysInFocus(d, QStringLiteral("ヒトリで　行く。"));
             keyInFocus(d, Qt::Key_Tab);  // the answer
             keyInFocus(d, Qt::Key_Tab);  // the check
             keyInFocus(d, Qt::Key_Space);
             keyInFocus(d, Qt::Key_Return);
         },
         2, u"ヒトリで　行く。", u"一人"},
        {"cancelled by Esc", sheetBeingWritten(), 1,
         [](QWidget& d) {
             typeAndSelect(d, QStringLiteral("新潟県の　お米。"), 2);
             keyInFocus(d, Qt::Key_Escape);
         },
         0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = openWindow();
        typeText(*window, c.text.join(u'\n'));
        auto* text2 = control<QPlainTextEdit>(*window, "Text2");
        // Block numbers start at 0, so line n of Text2 is block n - 1.
        text2->setTextCursor(QTextCursor(text2->document()->findBlockByNumber(c.cursorLine - 1)));

        typeIntoMakeQuestion(*window, c.keys);

        QStringList expected = c.text;
        if (c.pair) {
            // Pads the expected lines to 13 + pair, so the indices 2 + pair and 12 + pair exist.
            // For the one-line text and pair 1 that makes 14 lines.
            while (expected.size() < 13 + c.pair)
                expected << QString();
            expected[2 + c.pair] = QString::fromUtf16(c.question);
            expected[12 + c.pair] = QString::fromUtf16(c.answer);
        }
        // Compared as std::string so that a failure prints both texts in readable form.
        EXPECT_EQ(window->text2().toStdString(), expected.join(u'\n').toStdString());
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(EditorTest, MakeQuestionOpensFromItsButtonByAltM)
{
    auto window = openWindow();
    auto* button = control<QPushButton>(*window, "tsukuru");
    EXPECT_EQ(button->text(), QStringLiteral("問題をつくる(&M)…"));
    EXPECT_EQ(button->shortcut(), QKeySequence(QStringLiteral("Alt+M")));
    // Left of "戻る(&X)", below the edit frame: no designed control moves.
    const QRect back = control<QWidget>(*window, "Command2")->geometry();
    // The button ends left of 戻る, stands below Frame2 and shares 戻る's top edge.
    EXPECT_LT(button->geometry().right(), back.left());
    EXPECT_GT(button->geometry().top(), control<QWidget>(*window, "Frame2")->geometry().bottom());
    EXPECT_EQ(button->geometry().top(), back.top());
}

}  // namespace
