/*
 * Drives DrillMain through its widgets, found by object name, and through its command methods,
 * while the RecordingServices fakes record messages, dialogs, help calls and printed page
 * documents. Each test runs in a fresh temporary folder that SetUp makes the current directory, so
 * every new window starts there. TearDown deletes any top-level window left named drillmain or
 * matsu, then restores the previous folder. Sheets are written as data files and loaded by real
 * mouse clicks on File1, and the tests then check the caption, Text1, Text2, the print buffer on
 * disk and the recorded messages. Tests that mount a tmpfs or make a second user skip without
 * root, and two tests start helper programs.
 */
#include "platform/drive_list/drive_list.h"
#include "sheetwork/main_window/drill_main.h"
#include "sheetwork/shuffle/shuffle.h"
#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "sheetwork/worksheet_files/working_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/folder_holder.h"
#include "tests/support/modal_closer.h"
#include "tests/support/recording_services.h"
#include "tests/support/sheet_fixture.h"
#include "tests/support/wait_until.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QUuid>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

namespace {

using kit_test::ModalCloser;
using kit_test::readBytes;
using kit_test::writeBytes;
using sheet_fixture::dataFileBytes;

using main_window::DrillMain;

// A worksheet of the given number of lines, in CP932, lines ending CR LF.
QStringList worksheetLines(int count)
{
    QStringList lines;
    for (int n = 1; n <= count; ++n) {
        if (n <= 3)
            lines << QStringLiteral("見出し%1").arg(n);
        else if (n <= 13)
            lines << QStringLiteral("（ヤマ）問題%1").arg(n - 3);
        else
            lines << QStringLiteral("答え%1").arg(n - 13);
    }
    // Returns plain strings; callers encode them with dataFileBytes or encodeCp932 when they need
    // bytes.
    return lines;
}

// Inherits the recording fakes, so the members messages, page, fontDialog, printDialog and help
// hold what each window shows or prints during a test.
class MainWindowTest : public ::testing::Test, protected kit_test::RecordingServices {
protected:
    void SetUp() override
    {
        // The temporary data folder must exist before it becomes the working directory.
        ASSERT_TRUE(data.isValid());
        previousFolder = QDir::currentPath();
        // Done before any window is made, because a new window opens the current folder;
        // expectStartState checks that dataFolder equals this folder.
        ASSERT_TRUE(QDir::setCurrent(data.path()));
        // Stored in canonical form because the tests compare it for equality with the paths the
        // window reports.
        folder = QDir(data.path()).canonicalPath();
    }
    void TearDown() override
    {
        // Windows made by showMainWindow or restartMainWindow belong to no unique_ptr, so they are
        // found by object name and deleted here.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("drillmain") || widget->objectName() == QLatin1String("matsu"))
                delete widget;
        QDir::setCurrent(previousFolder);
    }

    std::unique_ptr<DrillMain> makeWindow()
    {
        // Each window gets the fixture's recording services, so every test reads its messages and
        // printed pages from the same fakes.
        auto window = std::make_unique<DrillMain>(services);
        // Counts program ends instead of quitting the application, so the exit tests can check the
        // count.
        window->setProgramEnd([this] { ++programEnds; });
        window->show();
        return window;
    }

    template <typename T>
    static T* child(QWidget& window, const char* name)
    {
        // Uses EXPECT rather than ASSERT, so a missing child marks the test failed but still
        // returns, with nullptr, to the caller.
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A real click on a name in File1.
    static void clickFile(QWidget& window, const QString& name)
    {
        auto* file1 = child<platform::FileListBox>(window, "File1");
        const QList<QListWidgetItem*> items = file1->findItems(name, Qt::MatchExactly);
        // ASSERT inside a void helper returns only from the helper; the test goes on with a
        // failure already recorded.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // Scrolls the item into view first; without this, visualItemRect of an item below the fold
        // lies outside the viewport and the click misses.
        file1->scrollToItem(items.front());
        QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, file1->visualItemRect(items.front()).center());
    }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    // The texts 印刷 prints now.
    QStringList printedTexts(DrillMain& window)
    {
        // Counts the documents already recorded so that only those made by this print are read.
        const std::size_t before = page.documents().size();
        window.printCommand();
        const std::vector<platform::PageDocument> all = page.documents();
        QStringList texts;
        for (const sheet_fixture::Placed& placed :
             sheet_fixture::read(std::vector<platform::PageDocument>(all.begin() + qsizetype(before), all.end())).texts)
            texts << placed.text;
        return texts;
    }

    // Whether 印刷プレビュー opens its pages, without a message.
    bool previewShown(DrillMain& window)
    {
        ModalCloser closer;
        window.previewCommand();
        // True only when no message was shown and exactly one modal window, the preview, opened
        // and was closed.
        return messages.shown.empty() && closer.seen.size() == 1;
    }

    QTemporaryDir data;
    QString previousFolder;
    QString folder;
    int programEnds = 0;
};

// Text1 and Text2 as in a folder without a print buffer unless given.
void expectStartState(DrillMain& window, const QString& currentFolder, const QString& text1 = QStringLiteral("*.DAT"),
                      const QString& text2 = {})
{
    // The start caption contains a full-width space between the two words.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Torimaru　Sheetwork"));
    EXPECT_EQ(window.findChild<QLineEdit*>("Text1")->text(), text1);
    EXPECT_EQ(window.findChild<QPlainTextEdit*>("Text2")->toPlainText(), text2);
    EXPECT_EQ(window.dataFolder(), currentFolder);
    EXPECT_EQ(window.findChild<platform::FileListBox*>("File1")->path(), currentFolder);
    EXPECT_TRUE(window.selectedFileName().isEmpty());
    EXPECT_TRUE(window.findChild<QRadioButton*>("Option5")->isChecked());
    auto* youshi = window.findChild<QComboBox*>("youshi");
    ASSERT_EQ(youshi->count(), 2);
    EXPECT_EQ(youshi->itemText(0), QStringLiteral("用紙１　（別紙に解答を印刷）"));
    EXPECT_EQ(youshi->itemText(1), QStringLiteral("用紙２　（用紙左端に解答を印刷）"));
    EXPECT_EQ(youshi->currentIndex(), 0);
    EXPECT_TRUE(window.findChild<QCheckBox*>("Check1")->isChecked());
    EXPECT_FALSE(window.findChild<QCheckBox*>("Check2")->isChecked());
    EXPECT_TRUE(window.findChild<QCheckBox*>("Check2")->isEnabled());
    EXPECT_TRUE(window.heldFontName().isEmpty());
    // Every field of the start state is checked, so any setting that outlives a restart shows up
    // as a failure.
    EXPECT_EQ(window.helpFileName(), QStringLiteral("sheetwork.chm"));
}

TEST_F(MainWindowTest, StartsInTheStartStateWithThePrinterInTheStatusBar)
{
    struct Case {
        QString device;
    };
    // One case has a printer device name and one has none; in both, the status label is the fixed
    // prefix followed by the device name.
    for (const Case& c : {Case{QStringLiteral("kitpdf")}, Case{QString()}}) {
        page.device = c.device;
        auto window = makeWindow();
        expectStartState(*window, folder);
        EXPECT_EQ(window->findChild<QStatusBar*>("StatusBar1")->findChild<QLabel*>()->text(),
                  QStringLiteral("通常使うプリンタ ： ") + c.device);
        // The central widget keeps a fixed size of 722 by 535.
        EXPECT_EQ(window->centralWidget()->size(), QSize(722, 535));
    }
}

TEST_F(MainWindowTest, LoadShowsTheFileAndWritesThePrintBuffer)
{
    const QStringList lines = worksheetLines(23);
    // The last line without its line end loads like one with it.
    ASSERT_TRUE(writeBytes(path("test01.dat"), worksheet::encodeCp932(lines.join(QStringLiteral("\r\n")))));
    // A leftover scratch file that the load is expected to remove.
    ASSERT_TRUE(writeBytes(path(worksheet::kScratchFileName), "left over\r\n"));
    auto window = makeWindow();

    clickFile(*window, QStringLiteral("test01.dat"));

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(window->windowTitle(), folder + QStringLiteral("/test01.dat"));
    EXPECT_EQ(child<QLineEdit>(*window, "Text1")->text(), QStringLiteral("test01.dat"));
    EXPECT_EQ(child<QPlainTextEdit>(*window, "Text2")->toPlainText(),
              lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The buffer is the file's lines, each ending in CR LF, followed by one more CR LF for the
    // empty line a load adds.
    EXPECT_EQ(readBytes(path(worksheet::kPrintBufferName)), dataFileBytes(lines) + "\r\n");
    EXPECT_FALSE(QFile::exists(path(worksheet::kScratchFileName)));

    // The shuffle's text ends its lines with CR LF as well: still one preview
    // line per data-file line, no stray CR, the headings first.
    window->shuffleCommand();
    EXPECT_TRUE(messages.shown.empty());
    auto* text2 = child<QPlainTextEdit>(*window, "Text2");
    // 24 blocks: the 23 lines plus the empty block after the final newline.
    EXPECT_EQ(text2->document()->blockCount(), 24);
    EXPECT_FALSE(text2->toPlainText().contains(QLatin1Char('\r')));
    EXPECT_TRUE(text2->toPlainText().startsWith(lines.mid(0, 3).join(QLatin1Char('\n')) + QLatin1Char('\n')));
}

// A UTF-8 sheet damaged in a byte of line 7 and of line 15 loads as UTF-8,
// shown and printed as written but for the marks, and the load names both
// lines.
TEST_F(MainWindowTest, LoadOfAUtf8SheetWithDamagedBytesNamesTheirLines)
{
    QList<QByteArray> lines;
    for (const QString& line : worksheetLines(23))
        lines << line.toUtf8();
    lines[6].remove(1, 1);  // inside （
    lines[14].insert(0, '\xFF');
    ASSERT_TRUE(writeBytes(path("damaged.txt"), lines.join("\r\n") + "\r\n"));
    auto window = makeWindow();
    clickFile(*window, QStringLiteral("damaged.txt"));

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("「damaged.txt」の7行目、15行目に、読めないバイトがあります。"
                             "その所は「\uFFFD」と表示されます。"));
    EXPECT_EQ(window->windowTitle(), folder + QStringLiteral("/damaged.txt"));
    const QStringList shown = child<QPlainTextEdit>(*window, "Text2")->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(shown[0], QStringLiteral("見出し1"));
    EXPECT_EQ(shown[14], QStringLiteral("\uFFFD答え2"));
}

TEST_F(MainWindowTest, LoadInTheRootFolderJoinsWithOneSlash)
{
    // A random name keeps this file in / from clashing with any file already there.
    const QString name = QStringLiteral("sheetwork-test-%1.dat").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString file = QStringLiteral("/") + name;
    // The working files of "/" are put back as they were found.
    const QString buffer = QStringLiteral("/drill.da1");
    const bool hadBuffer = QFile::exists(buffer);
    const QByteArray oldBuffer = hadBuffer ? readBytes(buffer) : QByteArray();
    ASSERT_TRUE(writeBytes(file, dataFileBytes(worksheetLines(23))));
    auto window = makeWindow();
    ASSERT_TRUE(child<platform::FolderListBox>(*window, "Dir1")->setPath(QStringLiteral("/")));

    clickFile(*window, name);

    // The caption is "/" followed by the name, with no doubled slash.
    EXPECT_EQ(window->windowTitle(), file);
    EXPECT_EQ(child<QLineEdit>(*window, "Text1")->text(), name);
    EXPECT_EQ(readBytes(buffer), dataFileBytes(worksheetLines(23)) + "\r\n");
    QFile::remove(file);
    if (hadBuffer)
        EXPECT_TRUE(writeBytes(buffer, oldBuffer)) << "the buffer of / put back";
    else
        QFile::remove(buffer);
}

TEST_F(MainWindowTest, BrowsingAfterALoadKeepsCaptionText1AndPreview)
{
    ASSERT_TRUE(writeBytes(path("test01.dat"), dataFileBytes(worksheetLines(23))));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("other")));
    ASSERT_TRUE(writeBytes(path("other/b.txt"), dataFileBytes(worksheetLines(23))));
    auto window = makeWindow();
    clickFile(*window, QStringLiteral("test01.dat"));
    const QString caption = window->windowTitle();
    const QString preview = child<QPlainTextEdit>(*window, "Text2")->toPlainText();

    // Browsing moves only the lists and the data folder in the print settings; the loaded sheet
    // stays shown.
    ASSERT_TRUE(child<platform::FolderListBox>(*window, "Dir1")->setPath(path("other")));

    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(child<QLineEdit>(*window, "Text1")->text(), QStringLiteral("test01.dat"));
    EXPECT_EQ(child<QPlainTextEdit>(*window, "Text2")->toPlainText(), preview);
    auto* file1 = child<platform::FileListBox>(*window, "File1");
    EXPECT_EQ(file1->path(), path("other"));
    // Only b.txt is listed in the new folder.
    EXPECT_EQ(file1->count(), 1);
    EXPECT_TRUE(window->selectedFileName().isEmpty());
    EXPECT_EQ(window->printSettings().dataFolder, path("other"));
}

TEST_F(MainWindowTest, AFailedLoadTellsWhyAndLeavesTheWindowAsItWas)
{
    ASSERT_TRUE(writeBytes(path("good.dat"), dataFileBytes(worksheetLines(23))));
    ASSERT_TRUE(writeBytes(path("gone.dat"), dataFileBytes(worksheetLines(23))));
    // A 2 MiB file, used as the second failing case.
    ASSERT_TRUE(writeBytes(path("huge.dat"), QByteArray(2 * 1024 * 1024, 'a')));
    auto window = makeWindow();
    clickFile(*window, QStringLiteral("good.dat"));
    const QString caption = window->windowTitle();
    // Removed after the window listed it, so File1 still offers a name that no longer opens.
    ASSERT_TRUE(QFile::remove(path("gone.dat")));

    for (const QString& name : {QStringLiteral("gone.dat"), QStringLiteral("huge.dat")}) {
        messages.shown.clear();
        clickFile(*window, name);
        // Each failed click shows exactly one message; it names the file and has the title
        // sheetwork.
        ASSERT_EQ(messages.shown.size(), 1u) << name.toStdString();
        EXPECT_TRUE(messages.shown[0].text.contains(name)) << messages.shown[0].text.toStdString();
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("sheetwork"));
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_EQ(child<QLineEdit>(*window, "Text1")->text(), QStringLiteral("good.dat"));
    }
    // Still usable: the good file loads again.
    messages.shown.clear();
    clickFile(*window, QStringLiteral("good.dat"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, AFolderThatWentAwayIsReportedAndTheListsStay)
{
    auto window = makeWindow();
    auto* dir1 = child<platform::FolderListBox>(*window, "Dir1");
    // setPath returns false for a missing folder, and both lists stay on the old folder.
    EXPECT_FALSE(dir1->setPath(path("no-such-folder")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("開けません")));
    EXPECT_EQ(dir1->path(), folder);
    EXPECT_EQ(child<platform::FileListBox>(*window, "File1")->path(), folder);
}

TEST_F(MainWindowTest, AStartFolderThatWentAwayOpensTheHomeFolderWithoutAMessage)
{
    const QString gone = path(QStringLiteral("gone"));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("gone")));
    ASSERT_TRUE(QDir::setCurrent(gone));
    // The working directory is deleted before the window is built, so the window cannot start
    // there.
    ASSERT_TRUE(QDir(gone).removeRecursively());

    auto window = makeWindow();
    EXPECT_TRUE(messages.shown.empty());
    const QString home = QDir(QDir::homePath()).canonicalPath();
    // It falls back to the home folder, compared in canonical form.
    EXPECT_EQ(window->dataFolder(), home);
    EXPECT_EQ(child<platform::FileListBox>(*window, "File1")->path(), home);
}

TEST_F(MainWindowTest, PreviewLinesMeetTheBands)
{
    ASSERT_TRUE(writeBytes(path("test01.dat"), dataFileBytes(worksheetLines(23))));
    auto window = makeWindow();
    clickFile(*window, QStringLiteral("test01.dat"));
    auto* frame1 = child<QGroupBox>(*window, "Frame1");
    auto* text2 = child<QPlainTextEdit>(*window, "Text2");
    // Maps the cursor rectangle of a 1-based line from Text2's viewport into Frame1's coordinates,
    // so it can be compared with the band widgets' geometry.
    auto lineRect = [&](int line) {
        const QTextBlock block = text2->document()->findBlockByNumber(line - 1);
        const QRect rect = text2->cursorRect(QTextCursor(block));
        return QRect(text2->viewport()->mapTo(frame1, rect.topLeft()), rect.size());
    };
    auto band = [&](const char* name) { return child<QWidget>(*window, name)->geometry(); };
    EXPECT_EQ(lineRect(1).height(), main_window::kPreviewLineHeight);
    EXPECT_EQ(lineRect(4).top(), band("Shape8").top());
    EXPECT_EQ(lineRect(14).top(), band("Shape9").top());
    // The lines just before each band end one pixel above it, so there is no gap and no overlap.
    EXPECT_EQ(lineRect(3).bottom() + 1, band("Shape8").top());
    EXPECT_EQ(lineRect(13).bottom() + 1, band("Shape9").top());
    EXPECT_GE(lineRect(1).top(), band("Shape7").top());
    EXPECT_LE(lineRect(23).bottom(), band("Shape9").bottom());
    EXPECT_GE(lineRect(23).bottom() + 2, band("Shape9").bottom());
}

// A line of 150,000 kanji shows its first 1,000 and a mark in the preview,
// which then repaints at once; the print buffer keeps the whole line.
TEST_F(MainWindowTest, APreviewLineLongerThanAnyPageIsCutWithAMark)
{
    QStringList lines = worksheetLines(23);
    lines[3] = QString(150000, QChar(0x6F22));
    ASSERT_TRUE(writeBytes(path(QStringLiteral("long.dat")), dataFileBytes(lines)));
    auto window = makeWindow();
    clickFile(*window, QStringLiteral("long.dat"));
    const QTextDocument* shown = child<QPlainTextEdit>(*window, "Text2")->document();
    // Cut to 1,000 characters followed by an ellipsis, while the lines on both sides are
    // unchanged.
    EXPECT_EQ(shown->findBlockByNumber(3).text(), QString(1000, QChar(0x6F22)) + QStringLiteral("…"));
    EXPECT_EQ(shown->findBlockByNumber(2).text(), lines[2]);
    EXPECT_EQ(shown->findBlockByNumber(4).text(), lines[4]);
    // The print buffer keeps all 150,000 characters.
    EXPECT_EQ(readBytes(path(worksheet::kPrintBufferName)), dataFileBytes(lines) + "\r\n");
}

TEST_F(MainWindowTest, Check1EnablesCheck2AndCheck2KeepsItsTick)
{
    auto window = makeWindow();
    auto* check1 = child<QCheckBox>(*window, "Check1");
    auto* check2 = child<QCheckBox>(*window, "Check2");
    // Check2 is ticked first, so the test can see that disabling it leaves the tick in place.
    QTest::mouseClick(check2, Qt::LeftButton);
    ASSERT_TRUE(check2->isChecked());

    QTest::mouseClick(check1, Qt::LeftButton);
    EXPECT_FALSE(check1->isChecked());
    EXPECT_FALSE(check2->isEnabled());
    EXPECT_TRUE(check2->isChecked());

    QTest::mouseClick(check1, Qt::LeftButton);
    EXPECT_TRUE(check2->isEnabled());
    EXPECT_TRUE(check2->isChecked());
    // Once re-enabled, the kept tick is read into the print settings as answersInRed.
    EXPECT_TRUE(window->printSettings().answersInRed);
}

TEST_F(MainWindowTest, PrintSettingsComeFromTheWindow)
{
    auto window = makeWindow();
    // Option7 is read as B5, youshi index 1 as AnswerStrip, and an unticked Check1 as no answers.
    QTest::mouseClick(child<QRadioButton>(*window, "Option7"), Qt::LeftButton);
    child<QComboBox>(*window, "youshi")->setCurrentIndex(1);
    QTest::mouseClick(child<QCheckBox>(*window, "Check1"), Qt::LeftButton);
    platform::FontChoice choice;
    choice.faceName = QStringLiteral("@IPAex明朝");
    fontDialog.answers.push_back(choice);
    window->fontCommand();
    // A cancelled second font dialog must not clear the face chosen by the first.
    fontDialog.answers.push_back(std::nullopt);  // Cancel keeps the face held
    window->fontCommand();

    const printing::PrintSettings settings = window->printSettings();
    EXPECT_EQ(settings.dataFolder, folder);
    EXPECT_EQ(settings.paper, layouts::Paper::B5);
    EXPECT_EQ(settings.layout, layouts::SheetLayout::AnswerStrip);
    EXPECT_FALSE(settings.answers);
    EXPECT_FALSE(settings.answersInRed);
    EXPECT_EQ(settings.dialogFaceName, QStringLiteral("@IPAex明朝"));

    // The paper buttons are asked in the order Option5 to Option8: of two
    // checked, the first wins.
    for (const char* name : {"Option6", "Option7"}) {
        auto* button = child<QRadioButton>(*window, name);
        // Auto-exclusivity is turned off so that two paper buttons can be checked at once.
        button->setAutoExclusive(false);
        button->setChecked(true);
    }
    // Option6 is asked before Option7, so A5 wins.
    EXPECT_EQ(window->printSettings().paper, layouts::Paper::A5);
}

// A tmpfs of its own on a new folder `name` in the data folder, unmounted
// (lazily, as the desktop does with a pulled stick) at the end.
class Stick {
public:
    // Both the mkdir and a 64k tmpfs mount must succeed, or mounted_ stays false; without root the
    // mount fails.
    explicit Stick(const QString& at)
        : at_(at)
    {
        mounted_ = QDir().mkdir(at) && ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~Stick() { pull(); }
    bool mounted() const { return mounted_; }
    // MNT_DETACH unmounts even while the folder is still in use. mounted_ is cleared, so a second
    // pull and the destructor do nothing.
    void pull()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(at_).constData(), MNT_DETACH);
        mounted_ = false;
    }
    // Remounts the same tmpfs read-only in place; files written earlier stay.
    bool makeReadOnly()
    {
        return ::mount("tmpfs", QFile::encodeName(at_).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString at_;
    bool mounted_ = false;
};

QStringList entriesIn(const QString& folder)
{
    // Hidden and system entries are included, so any working file the window leaves there would
    // show up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A stick pulled after its sheet was loaded: the shuffle says the folder is
// gone (not that no data was loaded), writes nothing in the folder the
// stick was mounted on, and the lists show that folder afresh.
TEST_F(MainWindowTest, AShuffleAfterTheStickWasPulledSaysTheFolderIsGone)
{
    const QString at = path("stick");
    Stick stick(at);
    if (!stick.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ASSERT_TRUE(writeBytes(QDir(at).filePath("a.dat"), dataFileBytes(worksheetLines(23))));
    auto window = makeWindow();
    ASSERT_TRUE(child<platform::FolderListBox>(*window, "Dir1")->setPath(at));
    clickFile(*window, QStringLiteral("a.dat"));
    ASSERT_TRUE(messages.shown.empty());
    // Pulled after the load, so the window still holds the folder path.
    stick.pull();

    window->shuffleCommand();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, worksheet::describe({worksheet::FileError::Kind::FolderGone, at, {}}));
    // The folder the stick was mounted on stays empty: nothing was written into it.
    EXPECT_EQ(entriesIn(at), QStringList());
    // File1 was refreshed and shows that folder's contents, which is nothing.
    EXPECT_EQ(child<platform::FileListBox>(*window, "File1")->count(), 0);
}

// A folder that takes no working files (a read-only stick, a CD): the window
// keeps them in a private copy in the user's cache folder, named for the
// folder, prints and previews the sheet it shows, and says so in the status bar.
TEST_F(MainWindowTest, AReadOnlyFolderIsPrintedFromAPrivateCopyOfItsWorkingFiles)
{
    const QString at = path("ro");
    Stick stick(at);
    if (!stick.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    QStringList lines = worksheetLines(23);
    lines[0] = QStringLiteral("読むだけのシート");
    ASSERT_TRUE(writeBytes(QDir(at).filePath("a.dat"), dataFileBytes(lines)));
    // Made read-only after a.dat is written, so the window can read the sheet but cannot write its
    // working files beside it.
    ASSERT_TRUE(stick.makeReadOnly());
    QTemporaryDir cache;
    // XDG_CACHE_HOME is pointed at a temporary folder and restored by the scope guard on every
    // exit path, since the environment outlives the test.
    const std::optional<QByteArray> cacheBefore =
        qEnvironmentVariableIsSet("XDG_CACHE_HOME") ? std::optional(qgetenv("XDG_CACHE_HOME")) : std::nullopt;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const auto restore = qScopeGuard([&] {
        if (cacheBefore)
            qputenv("XDG_CACHE_HOME", *cacheBefore);
        else
            qunsetenv("XDG_CACHE_HOME");
    });
    struct stat folderEntry {};
    ASSERT_EQ(::stat(QFile::encodeName(at).constData(), &folderEntry), 0);
    // The private copy's folder is named from the device and inode numbers of the read-only
    // folder, under sheetwork in the cache.
    const QString copy = cache.filePath(
        QStringLiteral("sheetwork/%1-%2").arg(quint64(folderEntry.st_dev)).arg(quint64(folderEntry.st_ino)));

    auto window = makeWindow();
    auto* copyPanel = child<QLabel>(*window, "Panel2");
    ASSERT_TRUE(child<platform::FolderListBox>(*window, "Dir1")->setPath(at));
    clickFile(*window, QStringLiteral("a.dat"));
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
    EXPECT_EQ(copyPanel->text(), main_window::kPrintedFromCopyNote);
    EXPECT_TRUE(
        readBytes(QDir(copy).filePath(worksheet::kPrintBufferName)).startsWith(worksheet::encodeCp932(lines[0])));
    struct stat copyEntry {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &copyEntry), 0);
    // Only the owner may read, write or enter the copy.
    EXPECT_EQ(copyEntry.st_mode & 07777, 0700u);

    window->shuffleCommand();
    EXPECT_TRUE(messages.shown.empty());
    // What Text2 shows after the shuffle, question lines in its order.
    QStringList shownQuestions;
    // Collects the question lines in the order Text2 shows them after the shuffle.
    for (const QString& line : child<QPlainTextEdit>(*window, "Text2")->toPlainText().split(u'\n'))
        if (line.startsWith(QStringLiteral("（ヤマ）")))
            shownQuestions << line;
    ASSERT_EQ(shownQuestions.size(), 10);

    const std::size_t documentsBefore = page.documents().size();
    window->printCommand();
    EXPECT_TRUE(messages.shown.empty());
    const std::vector<platform::PageDocument> all = page.documents();
    const std::vector<platform::PageDocument> printed(all.begin() + qsizetype(documentsBefore), all.end());
    QStringList printedQuestions;
    bool headingPrinted = false;
    for (const sheet_fixture::Placed& placed : sheet_fixture::read(printed).texts) {
        headingPrinted = headingPrinted || placed.text == lines[0];
        // Only document 0 is searched for questions.
        if (placed.document == 0 && placed.text.startsWith(QStringLiteral("（ヤマ）")))
            printedQuestions << placed.text;
    }
    EXPECT_TRUE(headingPrinted);
    // The printed order matches the shown order, so printing used the shuffled buffer in the copy.
    EXPECT_EQ(printedQuestions, shownQuestions);

    ModalCloser closer;
    window->previewCommand();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(closer.seen.size(), 1);
    // The read-only folder still holds only the data file.
    EXPECT_EQ(entriesIn(at), QStringList({"a.dat"}));

    // A folder that takes its working files has them itself, and no note.
    ASSERT_TRUE(writeBytes(path("b.dat"), dataFileBytes(worksheetLines(23))));
    ASSERT_TRUE(child<platform::FolderListBox>(*window, "Dir1")->setPath(folder));
    clickFile(*window, QStringLiteral("b.dat"));
    EXPECT_TRUE(messages.shown.empty());
    // Loading from a writable folder clears the note in Panel2.
    EXPECT_EQ(copyPanel->text(), QString());
    EXPECT_TRUE(QFileInfo(path(worksheet::kPrintBufferName)).isFile());
}

// What a command leaves behind, compared between entry points.
struct Observed {
    // Each entry is the message text, title, icon as an int and whether it asked a question.
    std::vector<std::tuple<QString, QString, int, bool>> messages;
    std::vector<int> fontDialogFlags;
    std::vector<int> printDialogFlags;
    // Each entry is the help file, command and data of one help call.
    std::vector<std::tuple<QString, int, int>> helpCalls;
    QStringList modalWindows;
    int programEnds = 0;
    QString caption;
    QString text1;
    bool operator==(const Observed&) const = default;
};

TEST_F(MainWindowTest, EachToolbarButtonRunsTheRoutineOfItsTwins)
{
    // A folder without a print buffer: shuffle and print fail with their messages.
    struct Row {
        // The position on Toolbar1, counting from 1; separators count too.
        int index;
        std::vector<const char*> twins;  // menu items (QAction) and frame buttons
        std::function<void(const Observed&)> check;
    };
    const std::vector<Row> rows = {
        {1,
         {"narabeme", "Command2"},
         [](const Observed& o) {
             ASSERT_EQ(o.messages.size(), 1u);
             EXPECT_EQ(std::get<0>(o.messages[0]), QStringLiteral("並べ替えるデータが読み込まれていません。"));
             EXPECT_EQ(o.caption, QStringLiteral("*.DAT"));
             EXPECT_EQ(o.text1, QStringLiteral("*.DAT"));
         }},
        {2,
         {"fontme", "Command4"},
         [](const Observed& o) {
             EXPECT_EQ(o.fontDialogFlags, std::vector<int>{2});
             EXPECT_TRUE(o.messages.empty());
         }},
        {3,
         {"insatsu1"},
         [](const Observed& o) {
             EXPECT_EQ(o.printDialogFlags, std::vector<int>{1310724});
             ASSERT_EQ(o.messages.size(), 1u);
             EXPECT_EQ(std::get<0>(o.messages[0]), printing::kPrintFailedMessage);
         }},
        {4,
         {"hensyuume", "Command3"},
         [](const Observed& o) { EXPECT_EQ(o.modalWindows, QStringList{QStringLiteral("hensyuu")}); }},
        {6,
         {"endme"},
         [](const Observed& o) {
             ASSERT_EQ(o.messages.size(), 1u);
             EXPECT_EQ(o.messages[0],
                       std::make_tuple(QStringLiteral("終了しますか？\r"), QStringLiteral("終了"),
                                       int(QMessageBox::Question), true));
             EXPECT_EQ(o.programEnds, 1);
         }},
        {8,
         {"docme"},
         [](const Observed& o) {
             ASSERT_EQ(o.helpCalls.size(), 1u);
             EXPECT_EQ(o.helpCalls[0], std::make_tuple(QStringLiteral("sheetwork.chm"), 0, 0));
         }},
    };

    // Resets all fakes, runs one command on a new window, then gathers what the command left
    // behind.
    auto observe = [this](const std::function<void(DrillMain&)>& run) {
        messages.shown.clear();
        // Set for every run, so the exit question is answered Yes and programEnds becomes 1.
        messages.answers = {true};  // Yes to the exit question
        fontDialog.shownFlags.clear();
        printDialog.shown.clear();
        help.calls.clear();
        programEnds = 0;
        Observed o;
        {
            auto window = makeWindow();
            ModalCloser closer;
            run(*window);
            o.modalWindows = closer.seen;
            o.caption = window->windowTitle();
            o.text1 = window->findChild<QLineEdit*>("Text1")->text();
            for (const auto& call : help.calls) {
                // Checked while the window still exists; after the block its pointer is gone.
                EXPECT_EQ(call.caller, window.get());
                o.helpCalls.emplace_back(call.helpFile, call.command, call.data);
            }
        }
        // Messages are gathered after the window is destroyed, so any shown during its destruction
        // are included.
        for (const auto& shown : messages.shown)
            o.messages.emplace_back(shown.text, shown.title, int(shown.icon), shown.question);
        o.fontDialogFlags = fontDialog.shownFlags;
        for (const auto& shown : printDialog.shown)
            o.printDialogFlags.push_back(shown.flags);
        o.programEnds = programEnds;
        return o;
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const Observed byToolbar = observe([&](DrillMain& window) {
            // The actions list includes separators, so the index is the position on the toolbar.
            QAction* button = window.findChild<QToolBar*>("Toolbar1")->actions().at(row.index - 1);
            button->trigger();
        });
        row.check(byToolbar);
        for (const char* twin : row.twins) {
            SCOPED_TRACE(twin);
            const Observed byTwin = observe([&](DrillMain& window) {
                // A twin found as a QAction is triggered; otherwise it is taken to be a button and
                // clicked with the mouse.
                if (auto* action = window.findChild<QAction*>(QString::fromLatin1(twin)))
                    action->trigger();
                else
                    QTest::mouseClick(window.findChild<QAbstractButton*>(QString::fromLatin1(twin)), Qt::LeftButton);
            });
            // Running the command through a twin must leave exactly what the toolbar button left.
            EXPECT_EQ(byTwin, byToolbar);
        }
    }

    // The separators run nothing.
    for (int index : {5, 7}) {
        SCOPED_TRACE(index);
        Observed nothing = observe([&](DrillMain& window) {
            QAction* separator = window.findChild<QToolBar*>("Toolbar1")->actions().at(index - 1);
            ASSERT_TRUE(separator->isSeparator());
            separator->trigger();
        });
        // A separator leaves the start caption. Caption and Text1 are then cleared so that the
        // rest can be compared with an empty Observed.
        EXPECT_EQ(nothing.caption, QStringLiteral("Torimaru　Sheetwork"));
        nothing.caption.clear();
        nothing.text1.clear();
        EXPECT_EQ(nothing, Observed{});
    }
}

// A command disabled through any one of its ways is disabled in all of them:
// menu item, toolbar button and frame button, and none of them runs it.
TEST_F(MainWindowTest, DisablingACommandDisablesItsMenuItemToolbarButtonAndFrameButton)
{
    // A null menuItem or frameButton means the command has no such way in.
    struct Row {
        int index;  // on Toolbar1, from 1
        const char* menuItem;
        const char* frameButton;
    };
    const Row rows[] = {
        {1, "narabeme", "Command2"},  {2, "fontme", "Command4"}, {3, nullptr, "insatsu1"},
        {4, "hensyuume", "Command3"}, {6, "endme", nullptr},     {8, "docme", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        auto window = makeWindow();
        auto* toolbar = child<QToolBar>(*window, "Toolbar1");
        QAction* command = toolbar->actions().at(row.index - 1);
        // The toolbar's own button for the action, so its enabled state can be checked like the
        // other buttons.
        std::vector<QWidget*> buttons = {toolbar->widgetForAction(command)};
        if (row.frameButton)
            buttons.push_back(child<QAbstractButton>(*window, row.frameButton));
        auto everyWayEnabled = [&](bool enabled) {
            if (row.menuItem) {
                EXPECT_EQ(child<QAction>(*window, row.menuItem)->isEnabled(), enabled) << row.menuItem;
            }
            for (QWidget* button : buttons)
                EXPECT_EQ(button->isEnabled(), enabled) << button->objectName().toStdString();
        };

        // Only the toolbar action is disabled here; the checks then require the menu item and the
        // frame button to follow.
        command->setEnabled(false);
        everyWayEnabled(false);
        ModalCloser closer;
        for (QWidget* button : buttons)
            QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(closer.seen.isEmpty());
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(fontDialog.shownFlags.empty());
        EXPECT_TRUE(printDialog.shown.empty());
        EXPECT_TRUE(help.calls.empty());

        command->setEnabled(true);
        everyWayEnabled(true);
    }

    // The About box's command: its menu item and the questions band's label.
    auto window = makeWindow();
    // The About command has no toolbar entry, so its menu action is disabled directly and the
    // label click must open nothing.
    window->findChild<QAction*>("verme")->setEnabled(false);
    ModalCloser closer;
    QTest::mouseClick(child<QLabel>(*window, "Label8"), Qt::LeftButton);
    // Waits 60 ms so that an open queued by the click would have had time to run.
    QTest::qWait(60);
    EXPECT_TRUE(closer.seen.isEmpty());
}

TEST_F(MainWindowTest, ToolbarHasEightEntriesWithItsToolTips)
{
    auto window = makeWindow();
    auto* toolbar = child<QToolBar>(*window, "Toolbar1");
    const QList<QAction*> entries = toolbar->actions();
    ASSERT_EQ(entries.size(), 8);
    const QStringList tips = {QStringLiteral("[ﾌｧｲﾙ]-[並べ替え]"),
                              QStringLiteral("[ﾌｧｲﾙ]-[ﾌｫﾝﾄ]"),
                              QStringLiteral("[ﾌｧｲﾙ]-[印刷]"),
                              QStringLiteral("[編集]-[ﾃﾞｰﾀ編集]"),
                              QString(),
                              QStringLiteral("[ﾌｧｲﾙ]-[終了]"),
                              QString(),
                              QStringLiteral("[ﾍﾙﾌﾟ]-[ﾍﾙﾌﾟ]")};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        // Separators are the entries at positions 5 and 7, the ones with empty tips in the table.
        EXPECT_EQ(entries[i]->isSeparator(), tips[i].isEmpty());
        if (!entries[i]->isSeparator()) {
            EXPECT_EQ(entries[i]->toolTip(), tips[i]);
            EXPECT_EQ(entries[i]->icon().availableSizes().value(0), QSize(16, 16));
        }
    }
    // The toolbar sits at the top left, 722 wide and 24 high.
    EXPECT_EQ(toolbar->geometry(), QRect(0, 0, 722, 24));
}

TEST_F(MainWindowTest, OnlyTheQuestionsBandsLabelOpensTheAboutBox)
{
    auto window = makeWindow();
    for (const char* name : {"Label6", "Label7", "Label8", "Label9", "Label10", "Label11"}) {
        SCOPED_TRACE(name);
        ModalCloser closer;
        QTest::mouseClick(child<QLabel>(*window, name), Qt::LeftButton);
        QTest::qWait(60);
        // Only Label8 opens a modal window: the one named copy, with the version-information
        // title.
        if (QByteArray(name) == "Label8") {
            EXPECT_EQ(closer.seen, QStringList{QStringLiteral("copy")});
            EXPECT_EQ(closer.titles, QStringList{QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報")});
        } else {
            EXPECT_TRUE(closer.seen.isEmpty());
        }
    }
    ModalCloser closer;
    window->findChild<QAction*>("verme")->trigger();
    EXPECT_EQ(closer.seen, QStringList{QStringLiteral("copy")});
}

TEST_F(MainWindowTest, ExitAnsweredNoChangesNothing)
{
    auto window = makeWindow();
    // The exit question is answered No, so the program does not end and the window stays visible.
    messages.answers = {false};
    window->exitCommand();
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(window->isVisible());
}

DrillMain* findVisibleMainWindow(const QWidget* other)
{
    // Skips the given window, so an old window that is still visible is not mistaken for the fresh
    // one.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != other && widget->objectName() == QLatin1String("drillmain") && widget->isVisible())
            return qobject_cast<DrillMain*>(widget);
    return nullptr;
}

QWidget* findVisible(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

TEST_F(MainWindowTest, LeavingTheEditorWithBackRestartsAFreshMainWindowThroughMatsu)
{
    ASSERT_TRUE(writeBytes(path("test01.dat"), dataFileBytes(worksheetLines(23))));
    QStringList editorsSheet = worksheetLines(23);
    editorsSheet[0] = QStringLiteral("編集画面で読んだシート");
    ASSERT_TRUE(writeBytes(path("test02.dat"), dataFileBytes(editorsSheet)));
    // Not owned by a unique_ptr; the QPointer turns null when the restart deletes this window.
    auto* first = main_window::showMainWindow(services);
    QPointer<DrillMain> old(first);
    clickFile(*first, QStringLiteral("test01.dat"));
    // These settings are changed before the restart so that expectStartState can show that the
    // fresh window does not keep them.
    QTest::mouseClick(first->findChild<QRadioButton*>("Option6"), Qt::LeftButton);
    first->findChild<QComboBox*>("youshi")->setCurrentIndex(1);
    QTest::mouseClick(first->findChild<QCheckBox*>("Check1"), Qt::LeftButton);
    platform::FontChoice choice;
    choice.faceName = QStringLiteral("@BIZ UD明朝");
    fontDialog.answers.push_back(choice);
    first->fontCommand();
    ASSERT_FALSE(first->heldFontName().isEmpty());

    // In the editor a click loads test02.dat, then "戻る(&X)" is pressed.
    bool matsuSeen = false;
    {
        // Runs on the modal editor while it is open: it loads test02.dat there and presses the
        // back button Command2.
        ModalCloser pressBack([](QWidget* editor) {
            clickFile(*editor, QStringLiteral("test02.dat"));
            if (auto* back = editor->findChild<QAbstractButton*>("Command2"))
                back->click();
        });
        first->dataEditorCommand();
        ASSERT_EQ(pressBack.seen.value(0), QStringLiteral("hensyuu"));
    }
    // The wait window matsu is visible right after the editor returns.
    matsuSeen = findVisible("matsu") != nullptr;
    EXPECT_TRUE(matsuSeen);

    DrillMain* fresh = nullptr;
    // The fresh window appears within 3 seconds. Its first visible drillmain is taken, other than
    // the old one.
    ASSERT_TRUE(kit_test::waitUntil([&] { return (fresh = findVisibleMainWindow(old.data())) != nullptr; }, 3000));
    ASSERT_TRUE(kit_test::waitUntil([&] { return old.isNull(); }, 1000));  // the old window is gone, not hidden
    EXPECT_EQ(findVisible("matsu"), nullptr);
    // Afresh, but showing the sheet 印刷 prints: the one the editor loaded.
    // The buffer holds the file's lines and one empty line.
    expectStartState(*fresh, folder, QStringLiteral("test02.dat"), editorsSheet.join(QLatin1Char('\n')) + "\n\n");
    const QStringList printed = printedTexts(*fresh);
    EXPECT_TRUE(printed.contains(editorsSheet[0])) << printed.join(' ').toStdString();
    // worksheetLines(1)[0] is the heading of test01.dat only, so it must not be printed.
    EXPECT_FALSE(printed.contains(worksheetLines(1)[0]));
    EXPECT_TRUE(previewShown(*fresh));
    // Deleted here because this window belongs to no unique_ptr.
    delete fresh;
}

// A later start in a folder holding a print buffer (written by another run
// of the program) shows it under its own name, and prints and previews it.
TEST_F(MainWindowTest, AStartInAFolderHoldingAPrintBufferShowsWhatItPrints)
{
    QStringList sheet = worksheetLines(23);
    sheet[0] = QStringLiteral("前に読み込んだシート");
    // The buffer is written before the window exists, so the window finds it at start.
    ASSERT_TRUE(writeBytes(path(worksheet::kPrintBufferName), dataFileBytes(sheet) + "\r\n"));
    auto window = makeWindow();
    expectStartState(*window, folder, worksheet::kPrintBufferName, sheet.join(QLatin1Char('\n')) + "\n\n");
    EXPECT_TRUE(printedTexts(*window).contains(sheet[0]));
    EXPECT_TRUE(previewShown(*window));
}

TEST_F(MainWindowTest, PleaseWaitWindowLooksAsDesigned)
{
    auto* first = main_window::showMainWindow(services);
    // Starts a restart from the first window so that the wait window matsu can be measured while
    // it is shown.
    main_window::restartMainWindow(first, services);
    QWidget* matsu = findVisible("matsu");
    ASSERT_NE(matsu, nullptr);
    EXPECT_EQ(matsu->size(), QSize(177, 41));
    EXPECT_TRUE(matsu->windowFlags() & Qt::FramelessWindowHint);
    auto* text = matsu->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("しばらくお待ち下さい..."));
    DrillMain* fresh = nullptr;
    ASSERT_TRUE(kit_test::waitUntil([&] { return (fresh = findVisibleMainWindow(nullptr)) != nullptr; }, 3000));
    delete fresh;
}

// The print buffer is shared by every run in the folder; the window still
// prints the sheet it shows after a command-line run rewrote the buffer.
TEST_F(MainWindowTest, PrintsTheSheetItShowsWhenACommandLineRunRewroteTheBufferMeanwhile)
{
    QStringList sheetA = worksheetLines(23), sheetB = worksheetLines(23);
    sheetA[0] = QStringLiteral("窓のシート");
    sheetB[0] = QStringLiteral("コマンドのシート");
    ASSERT_TRUE(writeBytes(path("a.dat"), dataFileBytes(sheetA)));
    ASSERT_TRUE(writeBytes(path("b.dat"), dataFileBytes(sheetB)));
    // Reads every recorded page and keeps only the two headings, to see which sheet a print used.
    auto printedHeadings = [&] {
        QStringList headings;
        for (const sheet_fixture::Placed& text : sheet_fixture::read(page).texts)
            if (text.text == sheetA[0] || text.text == sheetB[0])
                headings << text.text;
        return headings;
    };

    // Run once after a plain load and once after a shuffle.
    for (const bool shuffled : {false, true}) {
        SCOPED_TRACE(shuffled ? "after a shuffle" : "after a load");
        auto window = makeWindow();
        clickFile(*window, QStringLiteral("a.dat"));
        if (shuffled)
            window->shuffleCommand();
        ASSERT_TRUE(messages.shown.empty());

        QProcess other;
        // A separate process prints b.dat with a shuffle to a PDF, and in doing so rewrites the
        // shared print buffer of the folder.
        other.start(QStringLiteral(SHEETWORK_PRINT_CLI),
                    {"--print", "--pdf", data.filePath("b.pdf"), "--shuffle", path("b.dat")});
        ASSERT_TRUE(other.waitForFinished(60000));
        ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
        // Confirms that the buffer now begins with b.dat's heading before the window prints.
        ASSERT_TRUE(readBytes(path(worksheet::kPrintBufferName)).startsWith(worksheet::encodeCp932(sheetB[0])));

        page.jobs.clear();
        window->printCommand();
        EXPECT_TRUE(messages.shown.empty());
        // Both the sheet and the answer sheet carry a.dat's heading, despite the rewritten buffer.
        EXPECT_EQ(printedHeadings(), QStringList({sheetA[0], sheetA[0]}));  // the sheet and the answer sheet
    }
}

// The one print message stays for its two cases, no sheet loaded and the
// printer dialog cancelled; a fault of the file or the printer is told by
// its cause, and a sheet that waits in a paused queue is told where it is.
TEST_F(MainWindowTest, PrintMessagesNameTheirCause)
{
    ASSERT_TRUE(writeBytes(path("a.dat"), dataFileBytes(worksheetLines(23))));
    // A folder named like the print buffer, which the first step's print runs into.
    ASSERT_TRUE(QDir(folder).mkdir(worksheet::kPrintBufferName));
    auto window = makeWindow();
    const QString waiting = QStringLiteral("プリンター「kitpaused」は一時停止しています。");

    struct Step {
        const char* what;
        std::function<void()> arrange;
        QString message;
        size_t documents;  // printed by the step
    };
    // Steps run in order and each keeps what the earlier ones arranged. For example, the
    // printer-refuses step prints the sheet loaded in the dialog-cancelled step.
    const Step steps[] = {
        {"a folder where the print buffer belongs", [] {},
         QStringLiteral("印刷できませんでした。「drill.da1」は普通のファイルではないため、使えません"), 0},
        {"no sheet loaded", [&] { ASSERT_TRUE(QDir(folder).rmdir(worksheet::kPrintBufferName)); },
         printing::kPrintFailedMessage, 0},
        {"dialog cancelled",
         [&] {
             clickFile(*window, QStringLiteral("a.dat"));
             printDialog.answers = {std::nullopt};
         },
         printing::kPrintFailedMessage, 0},
        {"the printer refuses", [&] { page.failAtDocument = 0; },
         QStringLiteral("印刷できませんでした。recorded failure at document 0"), 0},
        {"a paused queue",
         [&] {
             page.failAtDocument = -1;
             page.notice = waiting;
         },
         waiting, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.arrange();
        messages.shown.clear();
        page.jobs.clear();
        window->printCommand();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.startsWith(step.message)) << messages.shown[0].text.toStdString();
        // Only the paused-queue step yields pages: two documents.
        EXPECT_EQ(page.documents().size(), step.documents);
    }
}

// Lets a holder of the folder go (kill -9, as a crashed run would) once
// `patience` has passed, unless told first that the window's step returned:
// a window that waited for the folder would then go on without a message.
class LetGoUnlessReturned {
public:
    // The thread waits up to patience for done_. On timeout it sends SIGKILL to the holder, so the
    // busy folder is freed. The predicate form also covers a destructor that ran before the wait
    // began.
    LetGoUnlessReturned(qint64 holder, std::chrono::seconds patience)
        : thread_([this, holder, patience] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!returned_.wait_for(lock, patience, [this] { return done_; }))
                  ::kill(static_cast<pid_t>(holder), SIGKILL);
          })
    {
    }
    // done_ is set under the mutex and then signalled, so the thread wakes and exits at once; join
    // waits for it.
    ~LetGoUnlessReturned()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        returned_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable returned_;
    bool done_ = false;
    // Declared last, because members are built in declaration order; the mutex, condition and flag
    // must exist before the thread starts using them.
    std::thread thread_;
};

// While another run holds the folder, a load or a shuffle says so at once
// and the window goes on; a user who may only read the folder, flocking it
// and every file in it, cannot make the window wait or fail at all.
TEST_F(MainWindowTest, ABusyFolderIsToldAtOnceAndAReaderCannotMakeItBusy)
{
    const QString holder = QStringLiteral(FOLDER_LOCK_HOLDER);
    ASSERT_TRUE(writeBytes(path("a.dat"), dataFileBytes(worksheetLines(23))));
    ASSERT_TRUE(writeBytes(path("b.dat"), dataFileBytes(worksheetLines(23))));
    auto window = makeWindow();
    clickFile(*window, QStringLiteral("a.dat"));
    ASSERT_TRUE(messages.shown.empty());
    // The buffer as the first load wrote it; neither busy step may change it.
    const QByteArray loaded = readBytes(path(worksheet::kPrintBufferName));

    struct Step {
        const char* what;
        std::function<void()> run;
        QString message;
    };
    const Step steps[] = {
        {"load", [&] { clickFile(*window, QStringLiteral("b.dat")); },
         QStringLiteral("フォルダ「%1」は、ほかの sheetwork が使っています。").arg(QFileInfo(folder).fileName())},
        {"shuffle", [&] { window->shuffleCommand(); },
         QStringLiteral("フォルダ「%1」は、ほかの sheetwork が使っています。").arg(QFileInfo(folder).fileName())},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        messages.shown.clear();
        // A helper process takes the folder's lock and reports held before the step runs.
        kit_test::FolderHolder other(holder, "lock", folder);
        ASSERT_EQ(other.said(), "held");
        {
            // If the step waited on the lock, the holder is killed after 15 seconds and the step
            // goes on without a message; the count check below then fails.
            LetGoUnlessReturned letGo(other.pid(), std::chrono::seconds(15));
            step.run();
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.startsWith(step.message)) << messages.shown[0].text.toStdString();
        // The buffer still holds the first load's bytes.
        EXPECT_EQ(readBytes(path(worksheet::kPrintBufferName)), loaded);
    }

    const std::optional<kit_test::OtherUser> reader = kit_test::otherUser(QStringLiteral("kit-test-other"));
    if (!reader)
        GTEST_SKIP() << "making a second user needs root";
    // Gives the reader user read and enter rights on the folder but no write right.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    // The reader user's helper locks the folder and every file it can open in it.
    kit_test::FolderHolder grabber(holder, "grab", folder, reader);
    ASSERT_TRUE(grabber.said().startsWith("grabbing ")) << grabber.said().toStdString();
    messages.shown.clear();
    clickFile(*window, QStringLiteral("b.dat"));
    window->shuffleCommand();
    // Neither the load nor the shuffle shows a message, and Text1 names the newly loaded file.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(child<QLineEdit>(*window, "Text1")->text(), QStringLiteral("b.dat"));
}

}  // namespace
