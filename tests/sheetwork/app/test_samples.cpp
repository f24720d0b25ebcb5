// The bank of sample sheets the package ships: every kanji of grades 1 to 6
// asked in its own grade's sheets, checked against two outside truths (the
// grades of KANJIDIC2, the readings of MeCab with the IPA dictionary), each
// sheet a well-formed data file that fits its rooms in both layouts on every
// paper and prints through the real program's command line.

#include "sheetwork/kanji_grades/grade_table.h"
#include "sheetwork/preview/sheet_warnings.h"
#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/worksheet.h"
#include "tests/support/file_bytes.h"
#include "tests/support/grade_count.h"
#include "tests/support/pdf_readback.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <mecab.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kGrades = 6;
constexpr int kLines = worksheet::kSheetShape.lineCount();
constexpr int kQuestions = worksheet::kSheetShape.questions;

struct Sheet {
    int grade;
    QString path;  // from the bank's root: "3年/07.txt"
    QByteArray bytes;
    QStringList lines;

    QString question(int k) const { return lines.value(worksheet::kSheetShape.questionLine(k) - 1); }
    QString answer(int k) const { return lines.value(worksheet::kSheetShape.answerLine(k) - 1); }
};

// The sheets in the order of their grade and name, as a teacher walks them.
const std::vector<Sheet>& bank()
{
    static const std::vector<Sheet> sheets = [] {
        std::vector<Sheet> all;
        const QDir root(SHEETWORK_SAMPLES_DIR);
        for (int grade = 1; grade <= kGrades; ++grade) {
            const QString folder = QStringLiteral("%1年").arg(grade);
            for (const QString& name :
                 QDir(root.filePath(folder)).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
                const QString path = folder + u'/' + name;
                const QByteArray bytes = kit_test::readBytes(root.filePath(path));
                all.push_back({grade, path, bytes, worksheet::splitLines(worksheet::decodeCp932(bytes))});
            }
        }
        return all;
    }();
    return sheets;
}

const kanji_grades::GradeTable& gradeTable()
{
    static const std::optional<kanji_grades::GradeTable> table =
        kanji_grades::readKanjidic(kanji_grades::kKanjidicPath);
    if (!table)
        throw std::runtime_error("kanjidic-xml is not installed");
    return *table;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

bool isKatakana(char32_t c)
{
    return (c >= U'ァ' && c <= U'ヺ') || c == U'ー';
}

// The katakana runs of a question: the target the child writes in kanji.
std::vector<std::pair<int, int>> katakanaRuns(const QString& question)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < question.size();) {
        if (!isKatakana(question[i].unicode())) {
            ++i;
            continue;
        }
        int end = i;
        while (end < question.size() && isKatakana(question[end].unicode()))
            ++end;
        runs.emplace_back(i, end - i);
        i = end;
    }
    return runs;
}

QString gradeHeadings(int grade, int line)
{
    const QString kanjiWord = grade <= 2 ? QStringLiteral("かん字") : QStringLiteral("漢字");
    switch (line) {
    case 1:
        return QString(QChar(u'０' + grade)) + QStringLiteral("年　") + kanjiWord + QStringLiteral("テスト");
    case 2:
        return grade == 1 ? QStringLiteral("（　）くみ　（　）ばん") : QStringLiteral("（　）組　（　）番");
    default:
        return QStringLiteral("カタカナの　ところを　") + kanjiWord
            + (grade == 1 ? QStringLiteral("で　かきましょう。") : QStringLiteral("で　書きましょう。"));
    }
}

}  // namespace

TEST(SampleBank, EverySheetIsTwentyThreeCp932LinesWithTheHeadingsOfItsGrade)
{
    std::map<int, int> sheetsPerGrade;
    for (const Sheet& sheet : bank())
        ++sheetsPerGrade[sheet.grade];
    for (int grade = 1; grade <= kGrades; ++grade)
        EXPECT_GE(sheetsPerGrade[grade], 8) << "grade " << grade;
    EXPECT_GE(bank().size(), 100u) << "the About box promises a hundred sheets";

    for (const Sheet& sheet : bank()) {
        SCOPED_TRACE(utf8(sheet.path));
        // Every line ended by CR LF and by nothing else, none empty.
        EXPECT_TRUE(sheet.bytes.endsWith("\r\n"));
        EXPECT_EQ(sheet.bytes.count("\r\n"), kLines);
        EXPECT_EQ(sheet.bytes.count('\r'), kLines);
        EXPECT_EQ(sheet.bytes.count('\n'), kLines);
        EXPECT_FALSE(sheet.bytes.contains("\r\n\r\n"));
        // Read and written back by the program's own CP932, byte for byte.
        QString unrepresentable;
        EXPECT_EQ(
            worksheet::encodeCp932(sheet.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &unrepresentable),
            sheet.bytes);
        EXPECT_TRUE(unrepresentable.isEmpty());
        EXPECT_FALSE(sheet.lines.join(QString()).contains(QChar::ReplacementCharacter));
        ASSERT_EQ(sheet.lines.size(), kLines);
        EXPECT_TRUE(sheet.lines[0].startsWith(gradeHeadings(sheet.grade, 1))) << utf8(sheet.lines[0]);
        EXPECT_EQ(sheet.lines[1], gradeHeadings(sheet.grade, 2));
        EXPECT_EQ(sheet.lines[2], gradeHeadings(sheet.grade, 3));
    }
}

TEST(SampleBank, NoTextRunsOutOfItsRoomInEitherLayoutOnAnyPaper)
{
    for (const Sheet& sheet : bank()) {
        const worksheet::ParsedSheet parsed = worksheet::parseSheet(sheet.lines);
        for (const layouts::PaperSize& paper : layouts::kPaperSizes) {
            for (const layouts::SheetLayout layout :
                 {layouts::SheetLayout::AnswerSheet, layouts::SheetLayout::AnswerStrip}) {
                printing::PrintSettings settings;
                settings.paper = paper.paper;
                settings.layout = layout;
                EXPECT_EQ(utf8(preview::warningLine(preview::findSheetWarnings(parsed, settings))), "")
                    << utf8(sheet.path) << " layout " << (layout == layouts::SheetLayout::AnswerSheet ? 1 : 2)
                    << " paper " << paper.name;
            }
        }
    }
}

// Each answer is one or two kanji, taught by the sheet's grade; its grade's
// sheets together ask every kanji of the grade; a question writes its target
// in katakana (the only katakana, as the instruction line says) and every
// other kanji of it is learned by then; no question shows an answer of its
// own sheet.
TEST(SampleBank, TheGradesSheetsAskEveryKanjiOfTheGradeAndNoneLater)
{
    const kanji_grades::GradeTable& table = gradeTable();
    std::map<int, std::set<char32_t>> asked;
    for (const Sheet& sheet : bank()) {
        ASSERT_EQ(sheet.lines.size(), kLines) << utf8(sheet.path);
        std::set<char32_t> answerKanji;
        for (int k = 1; k <= kQuestions; ++k) {
            for (const char32_t c : sheet.answer(k).toUcs4())
                answerKanji.insert(c);
        }
        for (int k = 1; k <= kQuestions; ++k) {
            const std::string where = utf8(sheet.path) + " #" + std::to_string(k) + " ";
            const QList<uint> answer = sheet.answer(k).toUcs4();
            EXPECT_TRUE(answer.size() == 1 || answer.size() == 2) << where << utf8(sheet.answer(k));
            for (const char32_t c : answer) {
                const int grade = table.gradeOf(c);
                EXPECT_TRUE(grade >= 1 && grade <= sheet.grade)
                    << where << "answer kanji " << utf8(QString::fromUcs4(&c, 1)) << " of grade " << grade;
                if (grade == sheet.grade)
                    asked[sheet.grade].insert(c);
            }
            const QString question = sheet.question(k);
            const auto runs = katakanaRuns(question);
            EXPECT_EQ(runs.size(), 1u) << where << utf8(question);
            for (const auto& kanji : kanji_grades::unlearnedKanji(question, table, sheet.grade))
                ADD_FAILURE() << where << utf8(kanji.kanji) << " not learned yet: " << utf8(question);
            for (const char32_t c : question.toUcs4()) {
                EXPECT_FALSE(answerKanji.count(c))
                    << where << "shows " << utf8(QString::fromUcs4(&c, 1)) << ", an answer of its sheet";
            }
        }
    }
    for (int grade = 1; grade <= kGrades; ++grade) {
        QString missing;
        for (const auto& [kanji, itsGrade] : table.grades()) {
            if (itsGrade == grade && !asked[grade].count(kanji))
                missing += QString::fromUcs4(&kanji, 1);
        }
        EXPECT_EQ(int(asked[grade].size()), kit_test::countInGrade(table, grade))
            << "grade " << grade << " never asks " << utf8(missing);
    }
}

namespace {

// Where MeCab reads a sentence of the bank wrongly, with the right reading.
// A question listed here whose reading MeCab gets right fails the test too,
// so the table stays the list of today's disagreements.
struct KnownMisreading {
    const char* sheet;
    int question;
    const char* mecabReads;  // the sentence's reading as MeCab gives it
    const char* rightReading;
};
const std::vector<KnownMisreading> kKnownMisreadings = {};

QString foldedReading(MeCab::Tagger& tagger, const QString& sentence)
{
    const char* parsed = tagger.parse(sentence.toUtf8().constData());
    QString folded;
    for (const char32_t c : QString::fromUtf8(parsed ? parsed : "").toUcs4()) {
        const char32_t katakana = (c >= U'ぁ' && c <= U'ゖ') ? c + 0x60 : c;
        if (isKatakana(katakana) || kanji_grades::isKanji(katakana))
            folded += QString::fromUcs4(&katakana, 1);
    }
    return folded;
}

}  // namespace

// The katakana of a question must be the reading of its answer there: MeCab
// reads the sentence with the answer put in place of the katakana, and that
// reading must be the question's own (katakana and hiragana folded, blanks
// and punctuation left out).
TEST(SampleBank, MecabReadsEachAnswerInItsQuestionAsTheKatakanaSays)
{
    const std::unique_ptr<MeCab::Tagger> tagger(MeCab::createTagger("-Oyomi"));
    ASSERT_TRUE(tagger) << MeCab::getTaggerError();
    std::set<std::pair<std::string, int>> known;
    for (const KnownMisreading& misreading : kKnownMisreadings)
        known.emplace(misreading.sheet, misreading.question);

    int questions = 0, agreeing = 0;
    for (const Sheet& sheet : bank()) {
        for (int k = 1; k <= kQuestions; ++k) {
            const QString question = sheet.question(k);
            const auto runs = katakanaRuns(question);
            if (runs.size() != 1)
                continue;  // the grade test names it
            QString withAnswer = question;
            withAnswer.replace(runs.front().first, runs.front().second, sheet.answer(k));
            const QString expected = foldedReading(*tagger, question);
            const QString read = foldedReading(*tagger, withAnswer);
            ++questions;
            const bool listed = known.count({utf8(sheet.path), k}) > 0;
            if (expected == read) {
                ++agreeing;
                EXPECT_FALSE(listed) << utf8(sheet.path) << " #" << k << " is read right now: take it off the table";
            } else {
                EXPECT_TRUE(listed) << utf8(sheet.path) << " #" << k << " " << utf8(withAnswer) << ": MeCab reads "
                                    << utf8(read) << ", the question says " << utf8(expected);
            }
        }
    }
    ASSERT_GT(questions, 0);
    std::printf("MeCab agrees on %d of %d questions (%.1f%%)\n", agreeing, questions, 100.0 * agreeing / questions);
    EXPECT_GE(agreeing * 100, questions * 98);
}

// One run of the real program per layout, every sheet of the bank in one
// PDF: each prints without a message, its heading where the sheet begins.
TEST(SampleBank, EverySheetPrintsInBothLayoutsThroughTheCommandLine)
{
    QTemporaryDir work, runtime;
    ASSERT_TRUE(work.isValid() && runtime.isValid());
    // A session as a teacher's has one, so a message about a missing one is not taken for the sheet's.
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");

    // The command line writes each folder's print buffer, so it prints copies.
    QStringList files;
    for (const Sheet& sheet : bank()) {
        const QString copy = QDir(work.path()).filePath(sheet.path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        ASSERT_TRUE(kit_test::writeBytes(copy, sheet.bytes));
        files << copy;
    }
    for (const int layout : {1, 2}) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        const QString pdf = QDir(work.path()).filePath(QStringLiteral("bank%1.pdf").arg(layout));
        QProcess sheetwork;
        sheetwork.setProcessEnvironment(environment);
        sheetwork.start(SHEETWORK_EXECUTABLE,
                        QStringList{"--print", "--pdf", pdf, "--layout", QString::number(layout)} + files);
        ASSERT_TRUE(sheetwork.waitForFinished(600000));
        EXPECT_EQ(sheetwork.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(sheetwork.readAllStandardError()).toStdString(), "");

        // A4: the heading at the base place (18, 17) times 1.17, up to the
        // 名前 band; layout 1 gives each sheet a second page, its answers.
        const int pagesPerSheet = layout == 1 ? 2 : 1;
        const auto words = readback::words(pdf);
        for (std::size_t i = 0; i < bank().size(); ++i) {
            const Sheet& sheet = bank()[i];
            QString heading = sheet.lines.value(0);
            heading.remove(u'　');
            EXPECT_EQ(readback::lineAt(words, int(i) * pagesPerSheet + 1, 18 * 1.17, 17 * 1.17, 79 * 1.17)
                          .value_or("(none)")
                          .toStdString(),
                      heading.toStdString())
                << utf8(sheet.path);
        }
    }
}

// The table of contents the build lays beside the bank names every sheet
// with its ten answers, for a teacher choosing this week's test.
TEST(SampleBank, TheTableOfContentsListsEverySheetWithItsAnswers)
{
    const QString index =
        QString::fromUtf8(kit_test::readBytes(QStringLiteral(SHEETWORK_SAMPLES_BUILD_DIR "/目次.html")));
    ASSERT_FALSE(index.isEmpty());
    for (const Sheet& sheet : bank()) {
        QStringList answers;
        for (int k = 1; k <= kQuestions; ++k)
            answers << sheet.answer(k);
        const QString row = QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                                .arg(sheet.path, sheet.lines.value(0), answers.join(QStringLiteral("　")));
        EXPECT_TRUE(index.contains(row)) << utf8(row);
    }
}
