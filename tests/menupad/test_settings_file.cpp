/*
 * Checks the minimise option kept in the kit's settings file, as read by readMinimiseOption and
 * written by writeMinimiseOption at the path settingsFilePath gives. Reading takes the first
 * line's number from 0 to 2, with blanks, tabs or a UTF-8 mark around it, and gives 0 for anything
 * else. Writing replaces the file with " n \r\n" and reports each failure with a non-empty reason.
 * It keeps the old file on a full disk, refuses FIFOs, devices and folders without blocking,
 * replaces a link instead of writing through it, and writes in place when the folder takes no new
 * file. Tests that drop to an ordinary user give the folders back their owner's write permission
 * at the end so that QTemporaryDir can remove them.
 */
#include "menupad/settings_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace menupad;

namespace {

using kit_test::readBytes;

}  // namespace

TEST(SettingsFile, TheFirstLineGivesTheOptionAndAnythingElseGivesZero)
{
    // Each case pairs file bytes with the option they must give. For example, "\t 2  \n" gives 2,
    // while " 3 \r\n" and "-1\r\n" give 0 because only 0, 1 and 2 count.
    const struct {
        const char* name;
        QByteArray content;
        int option;
    } cases[] = {
        {"as written, ticked", " 1 \r\n", 1},
        {"as written, unticked", " 0 \r\n", 0},
        {"no blanks", "1", 1},
        {"greyed", "2", 2},
        {"blanks and tab", "\t 2  \n", 2},
        {"more lines", " 1 \r\n 0 \r\nanything\r\n", 1},
        {"second line only", "\r\n1\r\n", 0},
        {"empty", "", 0},
        {"garbage", "yes please\r\n", 0},
        {"out of range", " 3 \r\n", 0},
        {"negative", "-1\r\n", 0},
        {"binary", QByteArray("\x00\x01\xff 1", 5), 0},
        {"UTF-8 mark", "\xEF\xBB\xBF 1 \r\n", 1},
    };
    QTemporaryDir folder;
    const QString path = settingsFilePath(folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        // Truncate is needed because every case reuses one path. Without it, a shorter case such
        // as "1" would keep bytes left over from the case before it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(readMinimiseOption(path), c.option);
    }
}

TEST(SettingsFile, AMissingFileOrAFolderInItsPlaceGivesZero)
{
    QTemporaryDir folder;
    EXPECT_EQ(readMinimiseOption(settingsFilePath(folder.path())), 0);
    // A folder under the settings file's name must read like a missing file, as 0 and not as an
    // error.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("menupad.set")));
    EXPECT_EQ(readMinimiseOption(settingsFilePath(folder.path())), 0);
}

TEST(SettingsFile, WritingReplacesTheFileWithBlankDigitBlankCrLf)
{
    QTemporaryDir folder;
    const QString path = settingsFilePath(folder.path());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(" 1 \r\nan old second line that must go\r\n");
    old.close();
    // The first write must drop the old second line, and each later write replaces the one before.
    // For option 2 the file must hold exactly the five bytes " 2 \r\n".
    for (int option : {0, 1, 2}) {
        ASSERT_TRUE(writeMinimiseOption(path, option).ok());
        EXPECT_EQ(readBytes(path), " " + QByteArray::number(option) + " \r\n");
        EXPECT_EQ(readMinimiseOption(path), option);
    }
}

TEST(SettingsFile, AWriteThatCannotBeMadeFailsWithAReason)
{
    QTemporaryDir folder;
    // A path below a regular file can never be created, even by root.
    QFile plain(folder.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Giving the regular file as the kit folder puts the settings file below a file, so the write
    // cannot succeed for any user.
    const auto written = writeMinimiseOption(settingsFilePath(plain.fileName()), 1);
    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(written.error().isEmpty());
}

namespace {

// While alive, the process acts as an ordinary user (nobody), so the
// kernel's permission checks apply even when the tests run as root.
class ActingAsOrdinaryUser {
public:
    // switched_ is true only when the process runs as root and the switch succeeds. A non-root run
    // keeps its own uid, which is already subject to the kernel's checks.
    ActingAsOrdinaryUser()
        : switched_(::geteuid() == 0 && ::seteuid(65534) == 0)
    {
    }
    ~ActingAsOrdinaryUser()
    {
        // The process aborts if it cannot become root again, because later tests in the same
        // process would otherwise run with the wrong rights.
        if (switched_ && ::seteuid(0) != 0)
            std::abort();  // the other tests must not run as nobody
    }

private:
    bool switched_;
};

}  // namespace

TEST(SettingsFile, OnAFullDiskTheOldFileStaysAndNoTemporaryFileIsLeft)
{
    kit_test::SmallDisk disk;
    // SmallDisk needs root to mount its tmpfs, so without root the test is skipped rather than
    // failed.
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QString path = settingsFilePath(disk.path());
    ASSERT_TRUE(kit_test::writeBytes(path, " 1 \r\n"));
    disk.fill();

    const auto written = writeMinimiseOption(path, 0);
    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(written.error().isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray(" 1 \r\n"));
    // The listing includes hidden entries, so it shows that a temporary file made during the
    // failed write was removed. Only the filler and the untouched settings file may remain.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("filler"), QStringLiteral("menupad.set")}));
}

TEST(SettingsFile, AFifoDeviceOrFolderInItsPlaceIsNeitherWaitedOnNorWritten)
{
    QTemporaryDir folder;
    const QString path = settingsFilePath(folder.path());
    const struct {
        const char* name;
        // make builds the node at the settings path. An ASSERT inside the lambda ends only the
        // lambda, marking the test failed while the loop goes on.
        std::function<void()> make;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        // A node of its own (a copy of the null device), never a link to a
        // system device: a faulty write would replace what it points to.
        {"device",
         [&] {
             if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
                 ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);  // not root: no node
             }
         }},
        {"folder", [&] { ASSERT_TRUE(QDir().mkdir(path)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QFileInfo before(path);
        // Run where a hang cannot stop the test: a FIFO nobody writes to would
        // block an open() for reading or writing forever.
        auto read = std::async(std::launch::async, [&] { return readMinimiseOption(path); });
        // The call gets 5 seconds. A read that blocks on the FIFO counts as a failure here instead
        // of hanging the whole run.
        const bool readInTime = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        EXPECT_TRUE(readInTime) << "the start waits on " << c.name;
        if (!readInTime) {
            QFile writer(path);  // lets the stuck open() return
            writer.open(QIODevice::WriteOnly);
        }
        // get() waits for the task to finish, so a stuck open must first be released above or the
        // test would hang here.
        EXPECT_EQ(read.get(), 0);

        auto write = std::async(std::launch::async, [&] { return writeMinimiseOption(path, 1); });
        const bool writtenInTime = write.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        EXPECT_TRUE(writtenInTime) << "the close waits on " << c.name;
        if (!writtenInTime) {
            QFile reader(path);
            reader.open(QIODevice::ReadOnly);
        }
        // The write must fail for each of the three kinds of node.
        EXPECT_FALSE(write.get().ok());
        const QFileInfo after(path);
        // The node's kind must be unchanged after the write. It must still be a folder or a
        // non-folder as before, and never replaced by a regular file of the same name.
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_FALSE(after.isFile() && !after.isSymLink()) << "replaced by a regular file";
        // A FIFO or device node goes with QFile::remove and a folder with rmdir, which frees the
        // path for the next case's node.
        EXPECT_TRUE(QFile::remove(path) || QDir().rmdir(path));
    }
}

TEST(SettingsFile, AFolderThatTakesNoNewFileHasItsWritableSettingsFileWrittenInPlace)
{
    QTemporaryDir folder;
    const QString path = settingsFilePath(folder.path());
    ASSERT_TRUE(kit_test::writeBytes(path, " 0 \r\n"));
    const auto everyoneReads =
        QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    // The folder keeps only read and search rights, so no one but root can create a file in it. A
    // write by a new file and a rename cannot work there.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), everyoneReads));
    ASSERT_TRUE(QFile::setPermissions(path,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                          | QFile::ReadOther | QFile::WriteOther));
    {
        ActingAsOrdinaryUser nobody;
        // The probe confirms that the process really lacks write rights in the folder before the
        // in-place write is judged.
        ASSERT_FALSE(QFile(folder.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly))
            << "the folder still takes new files";
        EXPECT_TRUE(writeMinimiseOption(path, 1).ok());
        EXPECT_EQ(readBytes(path), QByteArray(" 1 \r\n"));
    }
    // Neither the folder nor the file writable: nothing changes, and it says so.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        ActingAsOrdinaryUser nobody;
        // With the file also read-only, the write must fail and leave " 1 \r\n" as it was.
        EXPECT_FALSE(writeMinimiseOption(path, 2).ok());
        EXPECT_EQ(readBytes(path), QByteArray(" 1 \r\n"));
    }
    // No temporary file may be left in the folder by either write.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("menupad.set")});
    // Owner write is given back so the temporary folder and its file can be deleted.
    QFile::setPermissions(folder.path(), everyoneReads | QFile::WriteOwner);
}

TEST(SettingsFile, ALinkInItsPlaceIsReplacedByTheFileAndWhatItPointsToIsNotWritten)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString path = settingsFilePath(folder.path());
    const QString teachersFile = elsewhere.filePath(QStringLiteral("成績.txt"));
    const QByteArray teachersBytes = "山田 80\r\n田中 95\r\n";
    const struct {
        const char* name;
        bool targetExists;
    } cases[] = {{"link to a teacher's file", true}, {"link to where no file is", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leftovers from the previous case are removed first, because QFile::link fails when the
        // link's path already exists.
        QFile::remove(teachersFile);
        if (c.targetExists) {
            ASSERT_TRUE(kit_test::writeBytes(teachersFile, teachersBytes));
        }
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(teachersFile, path));

        EXPECT_TRUE(writeMinimiseOption(path, 1).ok());
        // The link's target must keep its bytes, or stay missing when it never existed. The link
        // itself becomes a regular settings file.
        EXPECT_EQ(readBytes(teachersFile), c.targetExists ? teachersBytes : QByteArray("<absent>"));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(readBytes(path), QByteArray(" 1 \r\n"));
    }
}

TEST(SettingsFile, InAFolderThatTakesNoNewFileALinkInItsPlaceIsRefused)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString path = settingsFilePath(folder.path());
    const QString teachersFile = elsewhere.filePath(QStringLiteral("成績.txt"));
    const QByteArray teachersBytes = "山田 80\r\n田中 95\r\n";
    ASSERT_TRUE(kit_test::writeBytes(teachersFile, teachersBytes));
    // Writable for anyone, in a folder that takes no new file either: the
    // only way to change it would be to write through the link.
    ASSERT_TRUE(QFile::setPermissions(teachersFile,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                          | QFile::ReadOther | QFile::WriteOther));
    ASSERT_TRUE(QFile::link(teachersFile, path));
    const auto everyoneReads =
        QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), everyoneReads));
    // The target's folder is locked as well, so writing through the link is the only way left to
    // change the teacher's file.
    ASSERT_TRUE(QFile::setPermissions(elsewhere.path(), everyoneReads));
    {
        ActingAsOrdinaryUser nobody;
        ASSERT_FALSE(QFile(folder.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly))
            << "the folder still takes new files";
        const auto written = writeMinimiseOption(path, 1);
        // With no new file possible beside the link, the write must fail with a reason rather than
        // follow the link.
        EXPECT_FALSE(written.ok());
        if (!written.ok()) {
            EXPECT_FALSE(written.error().isEmpty());
        }
    }
    EXPECT_EQ(readBytes(teachersFile), teachersBytes);
    // After the refused write, the link is still in place and the target's bytes are unchanged.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    QFile::setPermissions(folder.path(), everyoneReads | QFile::WriteOwner);
    QFile::setPermissions(elsewhere.path(), everyoneReads | QFile::WriteOwner);
}
