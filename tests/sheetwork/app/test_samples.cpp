// The sample sheets the package ships: each is a well-formed data file,
// written with the kanji of its grade, fits the sheet in both layouts and
// prints through the real program's command line with no message at all.

#include "sheetwork/kanji_grades/grade_table.h"
#include "sheetwork/preview/sheet_warnings.h"
#include "tests/support/file_bytes.h"
#include "tests/support/pdf_readback.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kit_test::readBytes;

// File name and the first heading line as pdftotext gives it back (it
// splits words at the ideographic space; lineAt joins them again).
const struct {
    const char* file;
    const char* heading;
} kSamples[] = {
    {"1年.txt", "１年かん字テスト"}, {"2年.txt", "２年かん字テスト"}, {"3年.txt", "３年漢字テスト"},
    {"4年.txt", "４年漢字テスト"},   {"5年.txt", "５年漢字テスト"},   {"6年.txt", "６年漢字テスト"},
};

}  // namespace

TEST(Samples, EachIsTwentyThreeCp932LinesEndedWithCrLf)
{
    EXPECT_EQ(QDir(SHEETWORK_SAMPLES_DIR).entryList(QDir::Files).size(), std::size(kSamples));
    for (const auto& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        const QByteArray bytes = readBytes(QDir(SHEETWORK_SAMPLES_DIR).filePath(QString::fromUtf8(sample.file)));
        // 23 lines, each ended by CR LF and by nothing else, none empty.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count("\r\n"), 23);
        EXPECT_EQ(bytes.count('\r'), 23);
        EXPECT_EQ(bytes.count('\n'), 23);
        EXPECT_FALSE(bytes.contains("\r\n\r\n"));
        QStringDecoder shiftJis("Shift_JIS");
        ASSERT_TRUE(shiftJis.isValid());
        const QString text = shiftJis.decode(bytes);
        EXPECT_FALSE(shiftJis.hasError());
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(sample.heading).left(2)));
    }
}

TEST(Samples, EachPrintsInBothLayoutsWithoutAMessage)
{
    QTemporaryDir work, runtime;
    ASSERT_TRUE(work.isValid() && runtime.isValid());
    // A session as a teacher's has one, so a message about a missing one is not taken for the sheet's.
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    for (const auto& sample : kSamples) {
        for (const char* layout : {"1", "2"}) {
            SCOPED_TRACE(std::string(sample.file) + " layout " + layout);
            // The command line writes the print buffer beside the data file.
            const QString data = QDir(work.path()).filePath(QString::fromUtf8(sample.file));
            QFile::remove(data);
            ASSERT_TRUE(QFile::copy(QDir(SHEETWORK_SAMPLES_DIR).filePath(QString::fromUtf8(sample.file)), data));
            const QString pdf = QDir(work.path()).filePath("sample.pdf");

            QProcess sheetwork;
            sheetwork.setProcessEnvironment(environment);
            sheetwork.start(SHEETWORK_EXECUTABLE, {"--print", "--pdf", pdf, "--layout", layout, data});
            ASSERT_TRUE(sheetwork.waitForFinished(120000));
            EXPECT_EQ(sheetwork.exitCode(), 0);
            EXPECT_EQ(QString::fromUtf8(sheetwork.readAllStandardError()).toStdString(), "");

            // A4: the heading at the base place (18, 17) times 1.17, up to the 名前 band.
            const auto words = readback::words(pdf);
            EXPECT_EQ(readback::lineAt(words, 1, 18 * 1.17, 17 * 1.17, 79 * 1.17).value_or("(none)"),
                      QString::fromUtf8(sample.heading));
        }
    }
}

namespace {

QStringList sampleLines(const char* file)
{
    QStringDecoder shiftJis("Shift_JIS");
    const QString text = shiftJis.decode(readBytes(QDir(SHEETWORK_SAMPLES_DIR).filePath(QString::fromUtf8(file))));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last CR LF
    return lines;
}

}  // namespace

TEST(Samples, NoTextRunsOutOfItsRoomInEitherLayout)
{
    for (const auto& sample : kSamples) {
        const QStringList lines = sampleLines(sample.file);
        for (const layouts::SheetLayout layout :
             {layouts::SheetLayout::AnswerSheet, layouts::SheetLayout::AnswerStrip}) {
            printing::PrintSettings settings;
            settings.layout = layout;
            EXPECT_EQ(
                preview::warningLine(preview::findSheetWarnings(worksheet::parseSheet(lines), settings)).toStdString(),
                "")
                << sample.file << " layout " << (layout == layouts::SheetLayout::AnswerSheet ? 1 : 2);
        }
    }
}

// The grade of a sample is the digit its file name starts with. Every kanji
// of its questions and answers is learned by then, and every answer holds a
// kanji of that very grade: the sheet practises the grade's own kanji.
TEST(Samples, WrittenWithTheKanjiOfTheirGrade)
{
    const std::optional<kanji_grades::GradeTable> table = kanji_grades::readKanjidic(kanji_grades::kKanjidicPath);
    ASSERT_TRUE(table.has_value()) << "kanjidic-xml is not installed";
    for (const auto& sample : kSamples) {
        const int grade = sample.file[0] - '0';
        const QStringList lines = sampleLines(sample.file);
        for (int n = 4; n <= 23; ++n) {
            for (const auto& kanji : kanji_grades::unlearnedKanji(lines[n - 1], *table, grade))
                ADD_FAILURE() << sample.file << " line " << n << ": " << kanji.kanji.toStdString()
                              << " not learned yet";
        }
        for (int n = 14; n <= 23; ++n) {
            const QList<uint> answer = lines[n - 1].toUcs4();
            EXPECT_TRUE(
                std::any_of(answer.begin(), answer.end(), [&](uint c) { return table->gradeOf(char32_t(c)) == grade; }))
                << sample.file << " answer " << n - 13 << ": " << lines[n - 1].toStdString();
        }
    }
}
