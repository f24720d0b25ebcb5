/*
 * Checks the volume, file and folder lists. The rule isPickableVolume keeps real volumes and drops
 * pseudo file systems, and pickableVolumes applies it to this machine. DriveListBox picks the
 * volume holding a path. FileListBox lists the regular files matching a pattern and names a
 * clicked file. FolderListBox shows the ancestors from "/" down to the open folder and then its
 * sorted sub-folders, opens an entry on a double-click or Enter, reports a folder that is gone,
 * and sizes rows to its font. The widget tests show the widget and wait until it is exposed, so
 * that item rectangles are real places to click.
 */
#include "platform/drive_list/drive_list.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// touch creates an empty file. Its ASSERT returns only from this helper, so the calling test goes
// on after a failure.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// texts gives the item texts in row order, which the tests compare with expected lists.
QStringList texts(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// ---- volumes ----------------------------------------------------------------

TEST(PickableVolumes, RuleKeepsWhatAPersonWouldPick)
{
    struct Case {
        const char* root;
        const char* type;
        bool picked;
    };
    const Case cases[] = {
        {"/", "ext4", true},
        {"/", "overlay", true},  // a container's root is still the root
        {"/home", "ext4", true},  // the home folder's volume
        {"/media/teacher/USB", "vfat", true},
        {"/mnt/data", "ext4", true},
        {"/mnt/sandbox", "tmpfs", false},
        {"/media/cdrom", "iso9660", true},
        {"/proc", "proc", false},
        {"/sys", "sysfs", false},
        {"/sys/fs/cgroup/cpu", "cgroup", false},
        {"/run/user/1000", "tmpfs", false},
        {"/dev/shm", "tmpfs", false},
        {"/snap/core/123", "squashfs", false},
        {"/var/lib/docker/overlay2/x/merged", "overlay", false},
        {"/srv", "ext4", false},
        {"/mediafiles", "ext4", false},  // not under /media
    };
    // The home is given as "/home", which is why a /home volume counts as picked in the table
    // above.
    for (const Case& c : cases)
        EXPECT_EQ(platform::isPickableVolume(QString::fromUtf8(c.root), c.type, QStringLiteral("/home")), c.picked)
            << c.root << " " << c.type;
}

TEST(PickableVolumes, MachineListHasRootAndNoPseudoFileSystems)
{
    const auto volumes = platform::pickableVolumes();
    ASSERT_FALSE(volumes.empty());
    // The root must come first in the machine's list.
    EXPECT_EQ(volumes.front().rootPath, QStringLiteral("/"));
    for (const auto& v : volumes) {
        EXPECT_FALSE(v.rootPath.startsWith(QStringLiteral("/proc"))) << v.rootPath.toStdString();
        EXPECT_FALSE(v.rootPath.startsWith(QStringLiteral("/sys"))) << v.rootPath.toStdString();
        EXPECT_FALSE(v.rootPath.startsWith(QStringLiteral("/dev"))) << v.rootPath.toStdString();
        EXPECT_FALSE(v.displayName.isEmpty());
    }
}

TEST(DriveListBox, ChoosesTheVolumeHoldingAPathWithoutEmitting)
{
    platform::DriveListBox drives;
    QSignalSpy changed(&drives, &platform::DriveListBox::driveChanged);
    drives.setDriveFor(QStringLiteral("/usr/share"));
    EXPECT_FALSE(drives.drive().isEmpty());
    // The chosen drive must be a prefix of the path, such as "/" or "/usr".
    EXPECT_TRUE(QStringLiteral("/usr/share").startsWith(drives.drive()));
    EXPECT_EQ(drives.currentData().toString(), drives.drive());
    // Choosing the drive from code emits no driveChanged, so it does not set off handlers meant
    // for a person's choice.
    EXPECT_EQ(changed.count(), 0);
}

// ---- file list ----------------------------------------------------------------

TEST(FileListBox, ListsOnlyMatchingRegularFilesCaseInsensitivelySorted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // With "*.dat;*.txt", case is ignored, so a.DAT and c.Txt match. d.csv, noext and drill.da1 do
    // not. The folder e.dat is not a regular file and must not be listed.
    for (const char* name : {"a.DAT", "b.txt", "c.Txt", "d.csv", "日本語.dat", "noext", "drill.da1"})
        touch(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("e.dat")));  // a folder, not a file

    // The Japanese name is UTF-8 on disk.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.path().toStdString())
                                        / "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.dat"));

    platform::FileListBox files;
    files.setPattern(QStringLiteral("*.dat;*.txt"));
    files.setPath(dir.path());
    // The names come sorted, with the Japanese name last.
    EXPECT_EQ(texts(files), (QStringList{"a.DAT", "b.txt", "c.Txt", QString::fromUtf8("日本語.dat")}));
    EXPECT_EQ(files.path(), dir.path());
    EXPECT_TRUE(files.selectedFileName().isEmpty());
}

TEST(FileListBox, EveryChangeOfFolderClearsTheSelectionAndAClickNamesTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    touch(dir.filePath(QStringLiteral("one.dat")));
    touch(dir.filePath(QStringLiteral("two.dat")));

    platform::FileListBox files;
    files.setPattern(QStringLiteral("*.dat;*.txt"));
    files.resize(200, 200);
    files.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
    files.setPath(dir.path());
    QSignalSpy clicked(&files, &platform::FileListBox::fileClicked);

    // Row 1 holds two.dat, the second of the sorted names.
    const QRect second = files.visualItemRect(files.item(1));
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("two.dat"));
    EXPECT_EQ(files.selectedFileName(), QStringLiteral("two.dat"));

    // Setting the same folder again must still clear the selection.
    files.setPath(dir.path());  // the same folder again still starts without a selection
    EXPECT_TRUE(files.selectedFileName().isEmpty());
    EXPECT_EQ(files.count(), 2);

    files.setPath(dir.filePath(QStringLiteral("gone")));  // a missing folder lists nothing
    EXPECT_EQ(files.count(), 0);
}

// ---- folder list --------------------------------------------------------------

class FolderListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The canonical path resolves links in the temporary folder's path, so expected strings
        // can be compared with the paths the list builds.
        root = QDir(dir.path()).canonicalPath();
        // .hidden must not appear in the listing, and file.dat is a file, not a folder.
        for (const char* sub : {"top/mid/Zeta", "top/mid/alpha", "top/mid/Beta", "top/mid/.hidden", "top/mid/日本語",
                                "top/mid/alpha/deeper"})
            ASSERT_TRUE(QDir(root).mkpath(QString::fromUtf8(sub)));
        touch(root + QStringLiteral("/top/mid/file.dat"));
        mid = root + QStringLiteral("/top/mid");
        folders.resize(300, 400);
        folders.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&folders));
    }

    // rowOf gives -1 when no entry has that path.
    int rowOf(const QString& path) const
    {
        for (int i = 0; i < folders.count(); ++i)
            if (folders.entryPath(i) == path)
                return i;
        return -1;
    }

    void doubleClickRow(int row)
    {
        QListWidgetItem* entry = folders.item(row);
        folders.scrollToItem(entry);
        const QPoint at = folders.visualItemRect(entry).center();
        // The view acts on a double-click only on the entry pressed first.
        QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, at);
    }

    QTemporaryDir dir;
    QString root;
    QString mid;
    platform::FolderListBox folders;
};

TEST_F(FolderListTest, ShowsAncestorsFromTheRootThenSortedSubFolders)
{
    QSignalSpy changed(&folders, &platform::FolderListBox::pathChanged);
    ASSERT_TRUE(folders.setPath(mid));
    EXPECT_EQ(folders.path(), mid);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), mid);

    // Expected: "/", each part of the path down to "mid", then its sub-folders.
    QStringList ancestors = mid.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    ancestors.prepend(QStringLiteral("/"));
    QStringList expected = ancestors;
    // Sub-folders sort without regard to case: alpha, Beta, Zeta, then the Japanese name.
    expected << "alpha"
             << "Beta"
             << "Zeta" << QString::fromUtf8("日本語");
    EXPECT_EQ(texts(folders), expected);

    EXPECT_EQ(folders.entryPath(0), QStringLiteral("/"));
    EXPECT_EQ(folders.entryPath(ancestors.size() - 1), mid);
    EXPECT_EQ(folders.entryPath(ancestors.size()), mid + QStringLiteral("/alpha"));
    // The open folder is the last ancestor row, one row before the first sub-folder.
    EXPECT_EQ(folders.currentRow(), ancestors.size() - 1);  // the open folder is marked
}

TEST_F(FolderListTest, DoubleClickAndEnterOpenAnEntry)
{
    ASSERT_TRUE(folders.setPath(mid));
    QSignalSpy changed(&folders, &platform::FolderListBox::pathChanged);

    doubleClickRow(rowOf(mid + QStringLiteral("/alpha")));
    EXPECT_EQ(folders.path(), mid + QStringLiteral("/alpha"));
    ASSERT_EQ(changed.count(), 1);
    // deeper is alpha's only sub-folder, so it is the last row.
    EXPECT_EQ(texts(folders).last(), QStringLiteral("deeper"));

    // Up to an ancestor with the keyboard.
    folders.setCurrentRow(rowOf(root + QStringLiteral("/top")));
    QTest::keyClick(&folders, Qt::Key_Return);
    EXPECT_EQ(folders.path(), root + QStringLiteral("/top"));
    EXPECT_EQ(changed.count(), 2);
    // Back at top, its only sub-folder mid is the last row.
    EXPECT_EQ(texts(folders).last(), QStringLiteral("mid"));
}

TEST_F(FolderListTest, AVanishedFolderIsReportedAndTheListStaysOnTheLastGoodOne)
{
    ASSERT_TRUE(folders.setPath(mid));
    const QStringList before = texts(folders);
    QSignalSpy unavailable(&folders, &platform::FolderListBox::folderUnavailable);
    QSignalSpy changed(&folders, &platform::FolderListBox::pathChanged);

    // The folder is deleted after the list was filled, so its entry is still there to
    // double-click.
    ASSERT_TRUE(QDir(mid + QStringLiteral("/Zeta")).removeRecursively());
    doubleClickRow(rowOf(mid + QStringLiteral("/Zeta")));
    ASSERT_EQ(unavailable.count(), 1);
    EXPECT_EQ(unavailable.at(0).at(0).toString(), mid + QStringLiteral("/Zeta"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(folders.path(), mid);
    EXPECT_EQ(texts(folders), before);

    // Still usable: another entry opens.
    doubleClickRow(rowOf(mid + QStringLiteral("/Beta")));
    EXPECT_EQ(folders.path(), mid + QStringLiteral("/Beta"));

    // setPath reports the same way, and a regular file is no folder.
    EXPECT_FALSE(folders.setPath(root + QStringLiteral("/nowhere")));
    EXPECT_FALSE(folders.setPath(mid + QStringLiteral("/file.dat")));
    // Three reports in all: the double-click on Zeta, then the two failed setPath calls.
    EXPECT_EQ(unavailable.count(), 3);
    // The failed calls leave the list on Beta, the last folder that opened.
    EXPECT_EQ(folders.path(), mid + QStringLiteral("/Beta"));
}

TEST_F(FolderListTest, TheRootShowsItselfAndItsSubFolders)
{
    // The root is its own only ancestor, so it is row 0 and the current row.
    ASSERT_TRUE(folders.setPath(QStringLiteral("/")));
    EXPECT_EQ(folders.item(0)->text(), QStringLiteral("/"));
    EXPECT_EQ(folders.currentRow(), 0);
    const int usr = rowOf(QStringLiteral("/usr"));
    // The row for /usr must come after the root's row.
    ASSERT_GT(usr, 0);
    EXPECT_EQ(folders.item(usr)->text(), QStringLiteral("usr"));
}

TEST_F(FolderListTest, RowsAreSpacedForTheFontWhetherItCameBeforeOrAfterTheFolder)
{
    // A window may set its font before or after its lists are filled; the
    // rows must come out the same either way.
    QFont large = folders.font();
    // The 30-pixel font makes each row taller than 30 pixels, as the last check requires.
    large.setPixelSize(30);
    platform::FolderListBox fontFirst;
    fontFirst.setFont(large);
    ASSERT_TRUE(fontFirst.setPath(mid));
    ASSERT_TRUE(folders.setPath(mid));
    folders.setFont(large);
    // Both lists get the same size so that their rows are laid out under the same conditions.
    fontFirst.resize(folders.size());
    fontFirst.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fontFirst));
    // The first and last rows check an ancestor and a sub-folder.
    for (int row : {0, folders.count() - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(folders.visualItemRect(folders.item(row)).height(),
                  fontFirst.visualItemRect(fontFirst.item(row)).height());
        EXPECT_GT(folders.visualItemRect(folders.item(row)).height(), 30);
    }
}

}  // namespace
