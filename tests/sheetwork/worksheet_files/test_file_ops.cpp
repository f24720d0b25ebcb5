// The file operations: paths, reading, atomic writing, appending, limits.

#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "tests/support/file_bytes.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace worksheet;
using kit_test::readBytes;
using kit_test::writeBytes;

namespace {

// A folder that already ends in a slash, as "/" and "/media/usb/" do, gets no second slash, so the
// name is never joined with "//".
TEST(JoinPath, PutsOneSlashBetweenFolderAndName)
{
    EXPECT_EQ(joinPath(u"/home/sensei/漢字"_s, u"drill.da1"_s), u"/home/sensei/漢字/drill.da1"_s);
    EXPECT_EQ(joinPath(u"/"_s, u"drill.da1"_s), u"/drill.da1"_s);
    EXPECT_EQ(joinPath(u"/media/usb/"_s, u"a.dat"_s), u"/media/usb/a.dat"_s);
}

// Each test gets its own fresh QTemporaryDir, removed with the fixture, and path() builds names
// inside it with the same joinPath the code under test uses.
class FileOps : public ::testing::Test {
protected:
    QString path(const QString& name) const { return joinPath(dir_.path(), name); }
    QTemporaryDir dir_;
};

// Maps a Status to its error kind, or to nullopt on success, so one expression can assert success
// (ASSERT_FALSE) or compare against an expected kind (EXPECT_EQ); an ok status never equals any
// kind.
std::optional<FileError::Kind> kindOf(const Status& status)
{
    if (!status.ok())
        return status.error().kind;
    return std::nullopt;
}

// The same mapping for any Result<T>, so it serves both the text result of readWholeText and the
// reader handle from LineReader::open.
template <typename T>
std::optional<FileError::Kind> errorKindOf(const Result<T>& result)
{
    if (!result.ok())
        return result.error().kind;
    return std::nullopt;
}

TEST_F(FileOps, ReadWholeEndsEveryLineWithCrLfWhateverEndedItAndLineReaderGivesTheSameLines)
{
    // Each case pairs the bytes on disk with the text readWholeText must give: "a\rb" becomes
    // "a\r\nb\r\n" because a lone CR ends a line and a final end is added. In "a\r\n\r\n\nb" the
    // file uses CR LF, so the LF before b is stray and stays at the start of line "\nb".
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"a\r\nb\r\n", u"a\r\nb\r\n"_s},
        {"a\rb", u"a\r\nb\r\n"_s},
        {"a\nb\n", u"a\r\nb\r\n"_s},
        {"a\n\nb", u"a\r\n\r\nb\r\n"_s},
        {"a\r\n\r\n\nb", u"a\r\n\r\n\nb\r\n"_s},  // a stray LF stays in its line
        {"", QString()},
        {"\x8A\xBF\x8E\x9A", u"漢字\r\n"_s},
    };
    for (const auto& entry : cases) {
        // All cases reuse data.dat, so each write must replace the previous case's bytes entirely.
        ASSERT_TRUE(writeBytes(path(u"data.dat"_s), entry.bytes));
        const auto text = readWholeText(path(u"data.dat"_s));
        ASSERT_FALSE(errorKindOf(text)) << entry.bytes.toHex().toStdString();
        EXPECT_EQ(text.value().text, entry.text) << entry.bytes.toHex().toStdString();

        // nextLine returns lines without their ends; adding CR LF back to each must rebuild
        // exactly what readWholeText gave, so both readers split lines by one rule.
        auto opened = LineReader::open(path(u"data.dat"_s));
        ASSERT_FALSE(errorKindOf(opened));
        auto& reader = *opened.value();
        QString again;
        while (const auto line = reader.nextLine())
            again += *line + u"\r\n"_s;
        EXPECT_EQ(again, entry.text);
        // Once the reader has reported the end, it keeps reporting it.
        EXPECT_FALSE(reader.nextLine().has_value());
    }
}

TEST_F(FileOps, LineReaderCountsTheLinesReadStrictlyForward)
{
    ASSERT_TRUE(writeBytes(path(u"data.dat"_s), "one\r\n\r\nthree"));
    auto opened = LineReader::open(path(u"data.dat"_s));
    ASSERT_FALSE(errorKindOf(opened));
    auto& reader = *opened.value();
    // No line has been read yet, so the count starts at zero.
    EXPECT_EQ(reader.linesRead(), 0);
    EXPECT_EQ(reader.nextLine(), u"one"_s);
    // The empty middle line comes back as an empty QString, not nullopt; only nullopt marks the
    // end of the file.
    EXPECT_EQ(reader.nextLine(), QString());
    EXPECT_EQ(reader.nextLine(), u"three"_s);
    // The last line "three" has no line end but still counts, giving 3.
    EXPECT_EQ(reader.linesRead(), 3);
    EXPECT_EQ(reader.nextLine(), std::nullopt);
    // The call that finds the end does not raise the count.
    EXPECT_EQ(reader.linesRead(), 3);
}

TEST_F(FileOps, MissingFolderOrOversizedFilesAreRefusedWithoutReading)
{
    EXPECT_EQ(errorKindOf(readWholeText(path(u"vanished.dat"_s))), FileError::Kind::NotFound);
    EXPECT_EQ(errorKindOf(LineReader::open(path(u"vanished.dat"_s))), FileError::Kind::NotFound);
    // The folder exists, so this is NotRegular rather than NotFound; the kinds tell a missing path
    // from one that is not a file.
    EXPECT_EQ(errorKindOf(readWholeText(dir_.path())), FileError::Kind::NotRegular);

    // A file of exactly kMaxTextFileBytes is accepted and one byte more is TooLarge, so the limit
    // is inclusive.
    QByteArray atLimit(kMaxTextFileBytes, 'a');
    ASSERT_TRUE(writeBytes(path(u"limit.dat"_s), atLimit));
    EXPECT_FALSE(errorKindOf(readWholeText(path(u"limit.dat"_s))));
    ASSERT_TRUE(writeBytes(path(u"big.dat"_s), atLimit + 'a'));
    EXPECT_EQ(errorKindOf(readWholeText(path(u"big.dat"_s))), FileError::Kind::TooLarge);
    // LineReader::open checks the same limit when opening, before any line is read.
    EXPECT_EQ(errorKindOf(LineReader::open(path(u"big.dat"_s))), FileError::Kind::TooLarge);

    // A device reports size 0 but never ends: refused before reading.
    EXPECT_EQ(errorKindOf(readWholeText(u"/dev/zero"_s)), FileError::Kind::NotRegular);
}

TEST_F(FileOps, WriteTextAddsOneCrLfAndWritesEveryLineEndAsCrLf)
{
    // A box's text (LF only): every LF is a line end.
    ASSERT_TRUE(writeText(path(u"out.dat"_s), u"漢字\nかな\rカナ\n"_s).ok());
    // The text has no CR LF, so every LF is a line end: the LF, the CR and the last LF each become
    // CR LF, then writeText adds one more, hence the "\r\n\r\n" at the end.
    EXPECT_EQ(readBytes(path(u"out.dat"_s)),
              QByteArray("\x8A\xBF\x8E\x9A\r\n\x82\xA9\x82\xC8\r\n"
                         "\x83J\x83i\r\n\r\n"));
    // Text read from a CR LF file: a stray LF stays inside its line, as the
    // reading rule reads it back.
    ASSERT_TRUE(writeText(path(u"out.dat"_s), u"漢字\r\nかな\nカナ\rabc\r\n"_s).ok());
    // This text holds CR LF, so the LF after かな is stray and is written as the single byte 0x0A,
    // the lone CR after カナ becomes CR LF, and the added CR LF follows abc's own.
    EXPECT_EQ(readBytes(path(u"out.dat"_s)),
              QByteArray("\x8A\xBF\x8E\x9A\r\n\x82\xA9\x82\xC8\n"
                         "\x83J\x83i\r\nabc\r\n\r\n"));
    ASSERT_TRUE(writeText(path(u"out.dat"_s), QString()).ok());
    // Even empty text gets the added CR LF, so a written file is never empty.
    EXPECT_EQ(readBytes(path(u"out.dat"_s)), QByteArray("\r\n"));
}

TEST_F(FileOps, ATeachersFileReadAndWrittenBackKeepsItsBytesAndGainsOneEmptyLine)
{
    // The last line holds half-width katakana, '~' and the byte 0x5C, which reads as ¥ and must be
    // written back as 0x5C.
    const QByteArray teachersFile = "\x8A\xBF\x8E\x9A\x83\x65\x83\x58\x83\x67\r\n"  // 漢字テスト
                                    "\x87\x40\x87\x49\x87\x8A\r\n"  // ①⑩㈱
                                    "\xFB\xFC\xFA\xB1\x81\x60\x81\x7C\x81\xCA\x81\x61\r\n"  // 髙﨑～－￢∥
                                    "\xB1\xB2\xB3 abc~\\\r\n";
    ASSERT_TRUE(writeBytes(path(u"teacher.dat"_s), teachersFile));
    const auto text = readWholeText(path(u"teacher.dat"_s));
    ASSERT_FALSE(errorKindOf(text));
    ASSERT_TRUE(writeText(path(u"teacher.dat"_s), text.value().text).ok());
    // The only difference after the round trip is the one CR LF that writeText always appends.
    EXPECT_EQ(readBytes(path(u"teacher.dat"_s)), teachersFile + "\r\n");
}

TEST_F(FileOps, UnrepresentableTextIsRefusedNamingTheCharactersAndNothingIsWritten)
{
    ASSERT_TRUE(writeBytes(path(u"old.dat"_s), "old\r\n"));
    // 𠮟 appears twice and 😀 once; the default is to refuse.
    const Status refused = writeText(path(u"old.dat"_s), u"𠮟る😀と𠮟"_s);
    ASSERT_EQ(kindOf(refused), FileError::Kind::Unrepresentable);
    // The detail names each refused character once, in the order first seen, so the second 𠮟 adds
    // nothing.
    EXPECT_EQ(refused.error().detail, u"𠮟😀"_s);
    EXPECT_TRUE(describe(refused.error()).contains(u"「𠮟」「😀」"_s)) << describe(refused.error()).toStdString();
    // The refusal comes before the file is touched, so the old bytes stay as they were.
    EXPECT_EQ(readBytes(path(u"old.dat"_s)), QByteArray("old\r\n"));

    EXPECT_EQ(kindOf(writeText(path(u"new.dat"_s), u"😀"_s)), FileError::Kind::Unrepresentable);
    // For a file that did not exist, a refused write creates no file.
    EXPECT_FALSE(kit_test::fileExists(path(u"new.dat"_s)));

    // With Substitute the write goes ahead and U+FFFD becomes '?'.
    ASSERT_TRUE(writeText(path(u"new.dat"_s), u"a\uFFFDb"_s, OnUnrepresentable::Substitute).ok());
    EXPECT_EQ(readBytes(path(u"new.dat"_s)), QByteArray("a?b\r\n"));
}

// U+FFFD is what a read left for bytes it could not read: refused in every
// encoding, so a save never puts the mark in their place, and the refusal
// says where each refused character stands.
TEST_F(FileOps, TheMarkOfUnreadableBytesIsRefusedInEveryEncodingNamingLineAndColumn)
{
    const QString text = u"３年　漢字テスト\n𠮟る\uFFFDこと\nかな\uFFFD"_s;
    for (const TextEncoding encoding : {TextEncoding::Cp932, TextEncoding::Utf8, TextEncoding::Utf8WithBom,
                                        TextEncoding::Utf16LeWithBom, TextEncoding::Utf16BeWithBom}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        ASSERT_TRUE(writeBytes(path(u"old.txt"_s), "old\r\n"));
        // The encoding is passed explicitly; every one of the five must refuse U+FFFD, even the
        // UTF encodings that could store it.
        const Status refused = writeText(path(u"old.txt"_s), text, OnUnrepresentable::Refuse, encoding);
        ASSERT_EQ(kindOf(refused), FileError::Kind::Unrepresentable);
        EXPECT_EQ(readBytes(path(u"old.txt"_s)), QByteArray("old\r\n"));
        // Given the text, describe adds where each refused character stands, and the two places of
        // one character are listed together in one parenthesis.
        const QString message = describe(refused.error(), text);
        EXPECT_TRUE(message.contains(u"「\uFFFD」（2行目の3文字目、3行目の3文字目）"_s)) << message.toStdString();
        // CP932 cannot hold 𠮟 either, a character of two UTF-16 units.
        EXPECT_EQ(message.contains(u"「𠮟」（2行目の1文字目）"_s), encoding == TextEncoding::Cp932)
            << message.toStdString();
    }
}

// The name of the temporary file a save writes beside the target is short
// whatever the target's: a name of 255 bytes, the most a folder takes, saves.
TEST_F(FileOps, ANameOfTheMostBytesAFolderTakesIsWrittenAndLeavesNothingElse)
{
    // The name is bytes-4 bytes of 漢 (three bytes each) and x, plus ".txt". For 255, 251/3 gives
    // 83 漢 (249 bytes), the remainder 2 gives "xx", and ".txt" adds 4, making 255.
    for (const int bytes : {248, 251, 255}) {
        SCOPED_TRACE(bytes);
        // Each size gets its own fresh subfolder, so the listing at the end sees only that size's
        // files.
        QTemporaryDir folder(dir_.filePath(u"XXXXXX"_s));
        // 漢 is three bytes in a file name; the rest in ASCII.
        const QString name = QString(u"漢"_s).repeated((bytes - 4) / 3) + QString((bytes - 4) % 3, u'x') + u".txt"_s;
        // Checks that the name really has the intended byte length on disk before the save is
        // tried.
        ASSERT_EQ(QFile::encodeName(name).size(), bytes);
        const QString target = joinPath(folder.path(), name);
        ASSERT_TRUE(writeBytes(target, "old\r\n"));
        ASSERT_TRUE(writeText(target, u"新しい行"_s).ok());
        EXPECT_EQ(readBytes(target), encodeCp932(u"新しい行\r\n"_s));
        // Hidden is included so a leftover temporary file with a dot name would show; only the
        // target may remain.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
}

TEST_F(FileOps, WritingUnderARegularFileFailsAsAValue)
{
    ASSERT_TRUE(writeBytes(path(u"plain"_s), "x"));
    // "plain" is a regular file, so no path beneath it can be created.
    const QString impossible = path(u"plain/drill.da1"_s);
    // Both writeText and appendLine report Unwritable as a returned status rather than failing
    // another way.
    EXPECT_EQ(kindOf(writeText(impossible, u"a"_s)), FileError::Kind::Unwritable);
    EXPECT_EQ(kindOf(appendLine(impossible, u"a"_s)), FileError::Kind::Unwritable);
    EXPECT_FALSE(describe(writeText(impossible, u"a"_s).error()).isEmpty());
}

// A 64 KB tmpfs filled to the last block: the save fails and the old file
// stays whole, with no temporary file left beside it.
TEST(FullDisk, WriteTextKeepsTheOldFileWhole)
{
    // SmallDisk needs root to mount, so without it the test is skipped instead of failing.
    const kit_test::SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QString target = joinPath(disk.path(), u"drill.dat"_s);
    const QByteArray old = "\x8A\xBF\x8E\x9A\r\nold text\r\n";
    ASSERT_TRUE(writeBytes(target, old));
    // fill() takes the disk's remaining space with the file "filler", which the listing below
    // expects.
    disk.fill();

    // 4000 lines of nine double-byte characters plus CR LF come to 20 bytes a line, 80,000 bytes
    // in CP932, more than the 64 KB disk holds even empty.
    QString longText;
    for (int i = 0; i < 4000; ++i)
        longText += u"新しい問題の行です\r\n"_s;
    const Status failed = writeText(target, longText);
    EXPECT_EQ(kindOf(failed), FileError::Kind::Unwritable);
    EXPECT_EQ(readBytes(target), old);
    // Only the target and the filler remain, so the failed save removed its temporary file.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"drill.dat"_s, u"filler"_s}));

    // Appending to a new file on the full disk fails the same way.
    EXPECT_EQ(kindOf(appendLine(joinPath(disk.path(), u"drill.da0"_s), longText)), FileError::Kind::Unwritable);
}

TEST_F(FileOps, AppendLineCreatesTheFileThenAppendsOneLineEachTime)
{
    const QString scratch = path(u"drill.da0"_s);
    // The first call creates the missing file.
    ASSERT_TRUE(appendLine(scratch, u"問一"_s).ok());
    // An empty string still adds a line: just CR LF.
    ASSERT_TRUE(appendLine(scratch, QString()).ok());
    // Unlike writeText's default, appendLine writes U+FFFD as '?' rather than refusing.
    ASSERT_TRUE(appendLine(scratch, u"x\uFFFD"_s).ok());
    EXPECT_EQ(readBytes(scratch), QByteArray("\x96\xE2\x88\xEA\r\n\r\nx?\r\n"));

    // A UTF-8 buffer in the making: the byte-order mark once, at the start.
    const QString utf8Scratch = path(u"utf8.da0"_s);
    // In UTF-8 with a BOM, 𠮟 is representable; the mark is written only because the file is new.
    ASSERT_TRUE(appendLine(utf8Scratch, u"𠮟"_s, TextEncoding::Utf8WithBom).ok());
    // The file now exists, so this append adds no second mark.
    ASSERT_TRUE(appendLine(utf8Scratch, u"問"_s, TextEncoding::Utf8WithBom).ok());
    EXPECT_EQ(readBytes(utf8Scratch), "\xEF\xBB\xBF" + u"𠮟\r\n問\r\n"_s.toUtf8());
}

TEST_F(FileOps, RenameDeleteAndExists)
{
    const QString from = path(u"drill.da0"_s);
    const QString to = path(u"drill.da1"_s);
    EXPECT_FALSE(kit_test::fileExists(from));
    // fileExists is false for a folder, not only for a missing path.
    EXPECT_FALSE(kit_test::fileExists(dir_.path()));  // a folder is not a file
    // A missing source is NotRenamed for a rename but NotFound for a delete.
    EXPECT_EQ(kindOf(renameFile(from, to)), FileError::Kind::NotRenamed);
    EXPECT_EQ(kindOf(deleteFile(from)), FileError::Kind::NotFound);

    ASSERT_TRUE(writeBytes(from, "x\r\n"));
    EXPECT_TRUE(kit_test::fileExists(from));
    ASSERT_TRUE(renameFile(from, to).ok());
    EXPECT_FALSE(kit_test::fileExists(from));
    EXPECT_EQ(readBytes(to), QByteArray("x\r\n"));
    ASSERT_TRUE(deleteFile(to).ok());
    EXPECT_FALSE(kit_test::fileExists(to));
}

TEST(Describe, EveryKindGivesAJapaneseMessageWithTheFileName)
{
    using Kind = FileError::Kind;
    // Unrepresentable is left out here; its message is checked with its characters above.
    for (Kind kind : {Kind::NotFound, Kind::Unreadable, Kind::TooLarge, Kind::Unwritable, Kind::NotDeleted,
                      Kind::NotRenamed, Kind::NotRegular}) {
        // The error carries a full path and an empty detail; the message must quote the file name
        // in 「」 and end with 。.
        const QString message = describe(FileError{kind, u"/home/sensei/かんじ.dat"_s, {}});
        EXPECT_TRUE(message.contains(u"「かんじ.dat」"_s)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(u'。')) << message.toStdString();
    }
}

}  // namespace
