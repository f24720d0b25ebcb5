// Which encoding a teacher's file is read in, checked against iconv on the
// sheets of the sample bank: CP932 as Windows writes them, UTF-16 as Notepad
// saves them as "Unicode", UTF-8 damaged in a byte.

#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "sheetwork/worksheet_files/text_encoding.h"
#include "tests/support/sample_sheets.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace worksheet;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Line n (from 1) of CR LF bytes with one byte changed by damage.
QByteArray damagedLine(const QByteArray& bytes, int n, const std::function<QByteArray(QByteArray)>& damage)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines[n - 1] = damage(lines[n - 1]);
    return lines.join('\n');
}

TEST(TextEncoding, EverySampleSheetReadsAsCp932AsIconvReadsIt)
{
    const QStringList sheets = kit_test::allSampleSheetPaths();
    ASSERT_EQ(sheets.size(), 104);
    for (const QString& path : sheets) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = fileBytes(path);
        const FileText read = decodeFileBytes(bytes);
        EXPECT_EQ(read.encoding, TextEncoding::Cp932);
        EXPECT_EQ(read.text, QString::fromUtf8(kit_test::iconv(bytes, "CP932", "UTF-8")));
        EXPECT_TRUE(linesWithUnreadableBytes(read.text).empty());
    }
}

// Notepad's "Unicode" and its big-endian form: the text iconv reads, and
// written back byte for byte.
TEST(TextEncoding, Utf16WithAByteOrderMarkReadsAndGoesBackByteForByte)
{
    for (const QString& path : kit_test::allSampleSheetPaths()) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray cp932 = fileBytes(path);
        const QString truth = QString::fromUtf8(kit_test::iconv(cp932, "CP932", "UTF-8"));
        const struct {
            QByteArray bytes;
            TextEncoding encoding;
        } files[] = {{kit_test::notepadUnicode(cp932), TextEncoding::Utf16LeWithBom},
                     {kit_test::utf16BigEndianWithMark(cp932), TextEncoding::Utf16BeWithBom}};
        for (const auto& file : files) {
            const FileText read = decodeFileBytes(file.bytes);
            EXPECT_EQ(read.encoding, file.encoding);
            EXPECT_EQ(read.text, truth);
            EXPECT_EQ(encodeFileText(read.text, read.encoding), file.bytes);
        }
    }
    // A second mark after the first is text, and goes back as it came.
    const QByteArray twoMarks("\xFF\xFE\xFF\xFE\x4B\x30", 6);
    EXPECT_EQ(decodeFileBytes(twoMarks).text, u"\uFEFFか"_s);
    EXPECT_EQ(encodeFileText(decodeFileBytes(twoMarks).text, TextEncoding::Utf16LeWithBom), twoMarks);
    // A last byte without its pair is the one unreadable thing.
    const FileText cut = decodeFileBytes(kit_test::notepadUnicode("\x8A\xBF\r\n\x8E\x9A").chopped(1));
    EXPECT_EQ(cut.encoding, TextEncoding::Utf16LeWithBom);
    EXPECT_EQ(linesWithUnreadableBytes(cut.text), std::vector<int>{2});
}

// A UTF-8 sheet damaged in one byte still reads as UTF-8, every other line
// as iconv reads the undamaged file, and the damaged line is named.
TEST(TextEncoding, AUtf8SheetWithADamagedByteReadsAsUtf8AndNamesTheLine)
{
    const struct {
        const char* what;
        int line;
        std::function<QByteArray(QByteArray)> damage;
    } damages[] = {
        {"a character cut short", 5, [](QByteArray line) { return line.remove(2, 1); }},
        {"a stray byte 0xFF", 12, [](QByteArray line) { return line.insert(3, '\xFF'); }},
        {"a lead byte turned into a CP932 lead byte", 20, [](QByteArray line) { return line.replace(0, 1, "\x81"); }},
        {"one byte cut from each of two lines", 1, [](QByteArray line) { return line.remove(0, 1); }},
    };
    int sheetsRead = 0;
    for (const QString& path : kit_test::allSampleSheetPaths()) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray utf8 = kit_test::iconv(fileBytes(path), "CP932", "UTF-8");
        const QStringList truth = splitLines(QString::fromUtf8(utf8));
        for (const auto& damage : damages) {
            SCOPED_TRACE(damage.what);
            QByteArray bytes = damagedLine(utf8, damage.line, damage.damage);
            std::vector<int> damagedLines{damage.line};
            if (damage.line == 1) {
                bytes = damagedLine(bytes, 23, damage.damage);
                damagedLines.push_back(23);
            }
            const FileText read = decodeFileBytes(bytes);
            EXPECT_EQ(read.encoding, TextEncoding::Utf8);
            EXPECT_EQ(linesWithUnreadableBytes(read.text), damagedLines);
            const QStringList lines = splitLines(read.text);
            ASSERT_EQ(lines.size(), truth.size());
            for (int n = 1; n <= lines.size(); ++n) {
                if (std::find(damagedLines.begin(), damagedLines.end(), n) == damagedLines.end()) {
                    EXPECT_EQ(lines[n - 1], truth[n - 1]) << n;
                }
            }
        }
        ++sheetsRead;
    }
    EXPECT_EQ(sheetsRead, 104);
}

// Where the rule draws the line: at least eight valid multi-byte sequences
// for each invalid byte, and bytes CP932 cannot read either.
TEST(TextEncoding, AFewBadBytesAmongManyUtf8CharactersAndNeverCleanCp932)
{
    const QByteArray eight = u"漢字のテストです"_s.toUtf8();  // eight 3-byte sequences
    const QByteArray seven = u"漢字のテストで"_s.toUtf8();
    // Ten valid 3-byte UTF-8 sequences and a lone 0xD1 at the end; as CP932
    // these bytes have no invalid byte (checked below), so they may be a
    // CP932 file and stay one.
    const QByteArray cleanInCp932 = QByteArray::fromHex("e381b1e4bba2e4b9b9e4baade4bab3e3828be4bab0e381b5e4bbbdd1");
    ASSERT_FALSE(decodeCp932(cleanInCp932).contains(QChar::ReplacementCharacter));
    ASSERT_TRUE(decodeCp932(eight + "\xFF").contains(QChar::ReplacementCharacter));
    const struct {
        const char* what;
        QByteArray bytes;
        TextEncoding encoding;
    } cases[] = {
        {"eight to one", eight + "\xFF", TextEncoding::Utf8},
        {"seven to one", seven + "\xFF", TextEncoding::Cp932},
        {"sixteen to two", eight + "\xFF" + eight + "\xFF", TextEncoding::Utf8},
        {"valid UTF-8 cut short", u"漢字"_s.toUtf8().chopped(1), TextEncoding::Cp932},
        {"clean CP932 though mostly UTF-8", cleanInCp932, TextEncoding::Cp932},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeFileBytes(c.bytes).encoding, c.encoding) << c.what;
}

}  // namespace
