// The load: scratch file removed, data file read whole, print buffer written.

#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/load.h"
#include "sheetwork/worksheet_files/working_files.h"
#include "tests/support/file_bytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace worksheet;
using kit_test::readBytes;
using kit_test::writeBytes;

namespace {

// Each test gets a fresh folder; loadIntoPrintBuffer is given that folder and a file name, and
// writes kPrintBufferName and removes kScratchFileName in the same folder.
class Load : public ::testing::Test {
protected:
    QString path(const QString& name) const { return joinPath(dir_.path(), name); }
    QTemporaryDir dir_;
};

// Builds count lines of 行 followed by the line number, with lineEnd between lines but none after
// the last; numberedLines(2, "\r\n") is 行1 CR LF 行2, and callers add a final end when a case needs
// one.
QByteArray numberedLines(int count, const char* lineEnd)
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += "\x8D\x73" + QByteArray::number(n) + (n < count ? lineEnd : "");  // 行n
    return bytes;
}

TEST_F(Load, WritesEveryLineWithCrLfAndOneMoreAndRemovesTheScratchFile)
{
    // The buffer is every line ended with CR LF plus one more CR LF, so a file whose last line had
    // an end and one without give the same buffer.
    const struct {
        const char* name;
        QByteArray file;
        QByteArray buffer;
    } cases[] = {
        {"23 lines, last without end", numberedLines(23, "\r\n"), numberedLines(23, "\r\n") + "\r\n\r\n"},
        {"23 lines, last with end", numberedLines(23, "\r\n") + "\r\n", numberedLines(23, "\r\n") + "\r\n\r\n"},
        {"LF lines", numberedLines(23, "\n") + "\n", numberedLines(23, "\r\n") + "\r\n\r\n"},
        // A stray LF in a CR LF file stays inside its line: no line moves.
        {"stray LF", "a\nb\r\nc\r\n", "a\nb\r\nc\r\n\r\n"},
        {"empty file", "", "\r\n"},
        {"invalid bytes",
         "a\x85\x40"
         "b\r\n",
         "a?b\r\n\r\n"},
    };
    for (const auto& entry : cases) {
        // A scratch file is planted before every case, so its removal is checked each time.
        ASSERT_TRUE(writeBytes(path(kScratchFileName), "left over\r\n"));
        ASSERT_TRUE(writeBytes(path(u"sheet.dat"_s), entry.file));

        const auto text = loadIntoPrintBuffer(dir_.path(), u"sheet.dat"_s);
        ASSERT_TRUE(text.ok()) << entry.name;
        EXPECT_EQ(readBytes(path(kPrintBufferName)), entry.buffer) << entry.name;
        EXPECT_FALSE(kit_test::fileExists(path(kScratchFileName))) << entry.name;
        // The source file is never changed by a load.
        EXPECT_EQ(readBytes(path(u"sheet.dat"_s)), entry.file) << entry.name;
        // The preview holds the buffer's text but the last CR LF.
        EXPECT_EQ(encodeCp932(text.value().text + u"\r\n"_s), entry.buffer) << entry.name;
    }
}

// Shorthand for the UTF-8 bytes of a text, used in the case table.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// What the preview shows and the print buffer holds, for files written by
// Windows editors, Linux editors and Chromebooks.
TEST_F(Load, EachFileIsReadInItsEncodingAndItsBufferLosesNoCharacter)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray invalidInBoth = "a\x85\x40\xFF"
                                     "b";
    const struct {
        const char* name;
        QByteArray file;
        QString preview;
        TextEncoding encoding;
        // Every preview ends with an added CR LF. A file read as UTF-8 or UTF-16 gets a buffer in
        // UTF-8 with a BOM, while a CP932 file keeps CP932; so "ASCII only" shows ¥ in the preview
        // but keeps byte 0x5C in the buffer.
        QByteArray buffer;
    } cases[] = {
        {"CP932 with the yen byte", "\x8A\xBF\x8E\x9A 100\x5C", u"漢字 100¥\r\n"_s, TextEncoding::Cp932,
         "\x8A\xBF\x8E\x9A 100\x5C\r\n\r\n"},
        {"UTF-8", utf8(u"𠮟る\r\n髙﨑 C:\\ ¥"_s), u"𠮟る\r\n髙﨑 C:\\ ¥\r\n"_s, TextEncoding::Utf8,
         bom + utf8(u"𠮟る\r\n髙﨑 C:\\ ¥\r\n\r\n"_s)},
        {"UTF-8 with BOM", bom + utf8(u"かな\nカナ"_s), u"かな\r\nカナ\r\n"_s, TextEncoding::Utf8WithBom,
         bom + utf8(u"かな\r\nカナ\r\n\r\n"_s)},
        {"BOM and ASCII only", bom + "abc", u"abc\r\n"_s, TextEncoding::Utf8WithBom, bom + "abc\r\n\r\n"},
        // Notepad's "Unicode": 漢字 CR LF かな in UTF-16LE after its mark.
        {"UTF-16LE with BOM", QByteArray("\xFF\xFE\x22\x6F\x57\x5B\r\x00\n\x00\x4B\x30\x6A\x30", 14),
         u"漢字\r\nかな\r\n"_s, TextEncoding::Utf16LeWithBom, bom + utf8(u"漢字\r\nかな\r\n\r\n"_s)},
        {"UTF-16BE with BOM", QByteArray("\xFE\xFF\x6F\x22\x5B\x57\x00\r\x00\n\x30\x4B\x30\x6A", 14),
         u"漢字\r\nかな\r\n"_s, TextEncoding::Utf16BeWithBom, bom + utf8(u"漢字\r\nかな\r\n\r\n"_s)},
        {"ASCII only", "abc\\", u"abc¥\r\n"_s, TextEncoding::Cp932, "abc\\\r\n\r\n"},
        {"neither CP932 nor UTF-8", invalidInBoth, decodeCp932(invalidInBoth) + u"\r\n"_s, TextEncoding::Cp932,
         "a??b\r\n\r\n"},
        {"valid UTF-8 cut short", utf8(u"漢字"_s).chopped(1), decodeCp932(utf8(u"漢字"_s).chopped(1)) + u"\r\n"_s,
         TextEncoding::Cp932, encodeCp932(decodeCp932(utf8(u"漢字"_s).chopped(1))) + "\r\n\r\n"},
    };
    for (const auto& entry : cases) {
        ASSERT_TRUE(writeBytes(path(u"sheet.txt"_s), entry.file));
        const auto loaded = loadIntoPrintBuffer(dir_.path(), u"sheet.txt"_s);
        ASSERT_TRUE(loaded.ok()) << entry.name;
        EXPECT_EQ(loaded.value().text, entry.preview) << entry.name;
        EXPECT_EQ(loaded.value().encoding, entry.encoding) << entry.name;
        EXPECT_EQ(readBytes(path(kPrintBufferName)), entry.buffer) << entry.name;
        EXPECT_EQ(readBytes(path(u"sheet.txt"_s)), entry.file) << entry.name;

        // The print job reads the buffer's lines as the preview shows them.
        auto opened = LineReader::open(path(kPrintBufferName));
        // The print job reads the buffer back with LineReader, which must take the buffer's BOM as
        // the mark of its encoding and not as text, for the lines to match the preview.
        ASSERT_TRUE(opened.ok()) << entry.name;
        auto& buffer = *opened.value();
        QString printed;
        while (const auto line = buffer.nextLine())
            printed += *line + u"\r\n"_s;
        // Invalid bytes went into the buffer as "?".
        QString expected = entry.preview + u"\r\n"_s;
        // Bytes that were unreadable were written into the buffer as '?', so the preview's U+FFFD
        // is replaced before comparing.
        expected.replace(QChar::ReplacementCharacter, u'?');
        EXPECT_EQ(printed, expected) << entry.name;
    }
}

TEST_F(Load, WorksWithoutAScratchFileAndReplacesTheOldBuffer)
{
    // No scratch file is present; the load must still succeed and replace the old buffer wholly
    // rather than append to it.
    ASSERT_TRUE(writeBytes(path(kPrintBufferName), "old buffer\r\n\r\n"));
    ASSERT_TRUE(writeBytes(path(u"sheet.txt"_s), "new"));
    ASSERT_TRUE(loadIntoPrintBuffer(dir_.path(), u"sheet.txt"_s).ok());
    EXPECT_EQ(readBytes(path(kPrintBufferName)), QByteArray("new\r\n\r\n"));
}

TEST_F(Load, AMissingOrOversizedFileIsReportedAndTheBufferIsLeftAlone)
{
    ASSERT_TRUE(writeBytes(path(kPrintBufferName), "old buffer\r\n\r\n"));
    // One byte over the limit, so the load must fail with TooLarge.
    ASSERT_TRUE(writeBytes(path(u"big.dat"_s), QByteArray(kMaxTextFileBytes + 1, 'a')));
    const struct {
        QString name;
        FileError::Kind kind;
    } cases[] = {
        {u"vanished.dat"_s, FileError::Kind::NotFound},
        {u"big.dat"_s, FileError::Kind::TooLarge},
    };
    for (const auto& entry : cases) {
        const auto result = loadIntoPrintBuffer(dir_.path(), entry.name);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, entry.kind);
        // After each failed load the old buffer is still byte for byte the same, so a failure
        // never replaces it.
        EXPECT_EQ(readBytes(path(kPrintBufferName)), QByteArray("old buffer\r\n\r\n"));
    }
}

}  // namespace
