/*
 * Checks menupad's settings file through settingsFilePath, readMinimiseOption and
 * writeMinimiseOption. Reading takes the option from the first line alone and gives 0 for anything
 * it cannot use. Writing replaces the whole file with one line. Each test works in a temporary
 * folder of its own.
 */
#include "settings_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace menupad;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A marker instead of an empty array, so a file that cannot be opened never matches the
    // expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

TEST(SettingsFile, TheFirstLineGivesTheOptionAndAnythingElseGivesZero)
{
    // Taken together, the cases give these rules: the accepted values are 0 to 2, blanks and tabs
    // around the digit are ignored, and a UTF-8 byte-order mark is skipped. Only the first line
    // counts, so an empty first line gives 0 even when the next line holds 1.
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
        // Truncate, so a short case does not leave the tail of a longer earlier one in the file.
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
    // A folder by the settings file's name makes the path exist without being a readable file, and
    // the option must still be 0.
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
    // The same file is rewritten in each round. The old second line must be gone after the first
    // write, and each later write must replace the one before it completely.
    for (int option : {0, 1, 2}) {
        ASSERT_TRUE(writeMinimiseOption(path, option));
        EXPECT_EQ(readAll(path), " " + QByteArray::number(option) + " \r\n");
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
    QString reason;
    EXPECT_FALSE(writeMinimiseOption(settingsFilePath(plain.fileName()), 1, &reason));
    EXPECT_FALSE(reason.isEmpty());
}
