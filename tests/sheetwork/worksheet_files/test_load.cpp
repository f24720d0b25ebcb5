// The load: scratch file removed, data file read whole, print buffer written.

#include "../../../sheetwork/worksheet_files/cp932.h"
#include "../../../sheetwork/worksheet_files/load.h"
#include "../../../sheetwork/worksheet_files/working_files.h"
#include "temp_folder.h"

using namespace Qt::StringLiterals;
using namespace worksheet;
using worksheet_test::readBytes;
using worksheet_test::writeBytes;

namespace {

class Load : public ::testing::Test {
protected:
    QString path(const QString& name) const { return joinPath(dir_.path(), name); }
    QTemporaryDir dir_;
};

QByteArray numberedLines(int count, const char* lineEnd) {
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += "\x8D\x73" + QByteArray::number(n) + (n < count ? lineEnd : "");  // 行n
    return bytes;
}

TEST_F(Load, WritesEveryLineWithCrLfAndOneMoreAndRemovesTheScratchFile) {
    const struct {
        const char* name;
        QByteArray file;
        QByteArray buffer;
    } cases[] = {
        {"23 lines, last without end", numberedLines(23, "\r\n"), numberedLines(23, "\r\n") + "\r\n\r\n"},
        {"23 lines, last with end", numberedLines(23, "\r\n") + "\r\n", numberedLines(23, "\r\n") + "\r\n\r\n"},
        {"LF lines", numberedLines(23, "\n") + "\n", numberedLines(23, "\r\n") + "\r\n\r\n"},
        {"empty file", "", "\r\n"},
        {"invalid bytes", "a\x85\x40" "b\r\n", "a?b\r\n\r\n"},
    };
    for (const auto& entry : cases) {
        writeBytes(path(kScratchFileName), "left over\r\n");
        writeBytes(path(u"sheet.dat"_s), entry.file);

        const auto text = loadIntoPrintBuffer(dir_.path(), u"sheet.dat"_s);
        ASSERT_TRUE(std::holds_alternative<QString>(text)) << entry.name;
        EXPECT_EQ(readBytes(path(kPrintBufferName)), entry.buffer) << entry.name;
        EXPECT_FALSE(fileExists(path(kScratchFileName))) << entry.name;
        EXPECT_EQ(readBytes(path(u"sheet.dat"_s)), entry.file) << entry.name;
        // The preview holds the buffer's text but the last CR LF.
        EXPECT_EQ(encodeCp932(std::get<QString>(text) + u"\r\n"_s), entry.buffer) << entry.name;
    }
}

TEST_F(Load, WorksWithoutAScratchFileAndReplacesTheOldBuffer) {
    writeBytes(path(kPrintBufferName), "old buffer\r\n\r\n");
    writeBytes(path(u"sheet.txt"_s), "new");
    ASSERT_TRUE(std::holds_alternative<QString>(loadIntoPrintBuffer(dir_.path(), u"sheet.txt"_s)));
    EXPECT_EQ(readBytes(path(kPrintBufferName)), QByteArray("new\r\n\r\n"));
}

TEST_F(Load, AMissingOrOversizedFileIsReportedAndTheBufferIsLeftAlone) {
    writeBytes(path(kPrintBufferName), "old buffer\r\n\r\n");
    writeBytes(path(u"big.dat"_s), QByteArray(kMaxTextFileBytes + 1, 'a'));
    const struct {
        QString name;
        FileError::Kind kind;
    } cases[] = {
        {u"vanished.dat"_s, FileError::Kind::NotFound},
        {u"big.dat"_s, FileError::Kind::TooLarge},
    };
    for (const auto& entry : cases) {
        const auto result = loadIntoPrintBuffer(dir_.path(), entry.name);
        ASSERT_TRUE(std::holds_alternative<FileError>(result));
        EXPECT_EQ(std::get<FileError>(result).kind, entry.kind);
        EXPECT_EQ(readBytes(path(kPrintBufferName)), QByteArray("old buffer\r\n\r\n"));
    }
}

}  // namespace
