// The readings MeCab with the IPA dictionary gives: the question the data
// editor makes from a sentence written with kanji, and the reading test of
// a sheet, checked over the whole sample bank.

#include "sheetwork/readings/kana.h"
#include "sheetwork/readings/mecab_reader.h"
#include "sheetwork/readings/question_maker.h"
#include "sheetwork/readings/reading_test.h"
#include "sheetwork/worksheet_files/cp932.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sample_sheets.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace {

readings::Mecab& mecab()
{
    readings::Mecab* installed = readings::installedMecab();
    if (!installed)
        throw std::runtime_error("MeCab with the IPA dictionary (mecab-ipadic-utf8) is not installed");
    return *installed;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

bool hasKatakana(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return readings::isKatakana(c.unicode()); });
}

}  // namespace

TEST(Kana, KatakanaRunsAreCutByEverythingButKatakanaAndTheLongVowelMark)
{
    using readings::Span;
    const struct {
        const char16_t* line;
        std::vector<Span> runs;
    } cases[] = {
        {u"ニイガタ県の　お米。", {{0, 4}}},
        {u"コーヒーとパン", {{0, 4}, {5, 2}}},
        {u"アイス・クリーム", {{0, 3}, {4, 4}}},  // the middle dot parts words
        {u"ひらがなと漢字", {}},
        {u"山のヤマ", {{2, 2}}},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromUtf16(c.line);
        EXPECT_EQ(readings::katakanaRuns(line), c.runs) << utf8(line);
    }
}

TEST(Mecab, RefusesAMissingDictionaryAndOneThatIsNotTheIpaDictionary)
{
    ASSERT_TRUE(readings::Mecab::open().ok()) << "the installed dictionary opens";

    EXPECT_FALSE(readings::Mecab::open({QStringLiteral("-d"), QStringLiteral("/nonexistent/ipadic")}).ok());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString rc = folder.filePath(QStringLiteral("mecabrc"));
    ASSERT_TRUE(kit_test::writeBytes(rc, "dicdir = /nonexistent/ipadic\n"));
    EXPECT_FALSE(readings::Mecab::open({QStringLiteral("-r"), rc}).ok());

    // The Juman dictionary keeps its readings elsewhere among the features.
    const QString juman = QStringLiteral("/var/lib/mecab/dic/juman-utf8");
    if (QFileInfo::exists(juman)) {
        EXPECT_FALSE(readings::Mecab::open({QStringLiteral("-d"), juman}).ok());
    }
}

// The teacher selects the word in the sentence; its reading comes from the
// whole sentence, so the words around it choose among its readings.
TEST(MakeQuestion, TheSelectedWordBecomesItsReadingInTheSentence)
{
    const struct {
        const char16_t* sentence;
        const char16_t* word;
        const char16_t* question;
    } cases[] = {
        {u"新潟県の　お米。", u"新潟", u"ニイガタ県の　お米。"},
        {u"新潟県の　お米。", u"米", u"新潟県の　おコメ。"},  // 米 alone reads ベイ
        {u"新潟県の　お米。", u"新潟県", u"ニイガタケンの　お米。"},  // two words
        {u"学校へ　行く。", u"行", u"学校へ　イく。"},  // the kana after it are left out
        {u"学校へ　行く。", u"校", u"学コウへ　行く。"},  // a part of a word read alone
    };
    for (const auto& c : cases) {
        const QString sentence = QString::fromUtf16(c.sentence);
        const QString word = QString::fromUtf16(c.word);
        const readings::Span selection{int(sentence.indexOf(word)), int(word.size())};
        const readings::MadeQuestion made = readings::makeQuestion(mecab(), sentence, selection);
        EXPECT_EQ(utf8(made.question), utf8(QString::fromUtf16(c.question))) << utf8(sentence) << " / " << utf8(word);
        EXPECT_EQ(utf8(made.answer), utf8(word));
    }
}

TEST(FindTarget, TheRunThatReadsAsTheAnswerOrTheOnlyRunOrWhyNone)
{
    const struct {
        const char16_t* question;
        const char16_t* answer;
        const char16_t* target;  // the run chosen, or nullptr
        const char16_t* reason;  // when none is
    } cases[] = {
        {u"ニイガタ県の　コメ。", u"新潟", u"ニイガタ", nullptr},
        {u"ニイガタ県の　コメ。", u"米", u"コメ", nullptr},  // read in the sentence: alone 米 is ベイ
        {u"ヤマに　のぼる。", u"川", u"ヤマ", nullptr},  // the only run, whatever MeCab says
        {u"ウミと　ヤマ。", u"川", nullptr, u"答え「川」と読みの合うカタカナがありません"},
        {u"ヤマと　ヤマ。", u"山", nullptr, u"答え「山」と読みの合うカタカナが2か所あります"},
        {u"山に　のぼる。", u"山", nullptr, u"カタカナがありません"},
        {u"ヤマに　のぼる。", u"", nullptr, u"答えがありません"},
    };
    for (const auto& c : cases) {
        const QString question = QString::fromUtf16(c.question);
        SCOPED_TRACE(utf8(question) + " / " + utf8(QString::fromUtf16(c.answer)));
        const auto target = readings::findTarget(mecab(), question, QString::fromUtf16(c.answer));
        if (c.target) {
            ASSERT_TRUE(target.ok()) << utf8(target.error());
            EXPECT_EQ(utf8(question.mid(target.value().start, target.value().length)),
                      utf8(QString::fromUtf16(c.target)));
        } else {
            ASSERT_FALSE(target.ok());
            EXPECT_EQ(utf8(target.error()), utf8(QString::fromUtf16(c.reason)));
        }
    }
}

TEST(ReadingTest, UnturnedQuestionsPrintAsWrittenAndAreNamedBlankOnesAreNot)
{
    worksheet::Worksheet sheet;
    sheet.heading = {QStringLiteral("３年　漢字テスト①"), QStringLiteral("（　）組　（　）番"),
                     QStringLiteral("カタカナの　ところを　漢字で　書きましょう。")};
    sheet.questions[0] = {QStringLiteral("ウミで　およぐ。"), QStringLiteral("海")};
    sheet.questions[1] = {QStringLiteral("山に　のぼる。"), QStringLiteral("山")};
    sheet.questions[3] = {QStringLiteral("ウミと　ヤマ。"), QStringLiteral("川")};

    const readings::ReadingSheet test = readings::readingTest(sheet, mecab());
    EXPECT_EQ(test.heading[0], sheet.heading[0]);
    EXPECT_EQ(test.heading[1], sheet.heading[1]);
    EXPECT_EQ(utf8(test.heading[2]), "――線の　かん字の　読みがなを　書きましょう。");

    EXPECT_EQ(utf8(test.questions[0].text), "海で　およぐ。");
    EXPECT_EQ(utf8(test.questions[0].answer), "うみ");
    EXPECT_EQ(test.questions[0].sideline, (readings::Span{0, 1}));
    for (const int k : {1, 3}) {
        EXPECT_EQ(test.questions[k].text, sheet.questions[k].text);
        EXPECT_EQ(test.questions[k].answer, sheet.questions[k].answer);
        EXPECT_FALSE(test.questions[k].sideline);
    }
    EXPECT_EQ(utf8(test.warnings().join(u'\n')),
              "問題2は読みのテストにできません：カタカナがありません\n"
              "問題4は読みのテストにできません：答え「川」と読みの合うカタカナがありません");
}

// Every question of the bank: the turned question is the question with the
// answer's kanji where its katakana stood (found here by comparing the two
// lines, not by the program's runs), the sideline on exactly those kanji,
// and the answer the katakana in hiragana.
TEST(ReadingTest, EveryQuestionOfTheBankTurns)
{
    int questions = 0, turned = 0;
    for (const QString& path : kit_test::allSampleSheetPaths()) {
        const worksheet::ParsedSheet parsed = worksheet::parseSheet(kit_test::readBytes(path));
        ASSERT_FALSE(parsed.missingLine(worksheet::kSheetShape.lineCount())) << utf8(path);
        const readings::ReadingSheet test = readings::readingTest(parsed.sheet, mecab());
        for (std::size_t k = 0; k < parsed.sheet.questions.size(); ++k) {
            const worksheet::Question& written = parsed.sheet.questions[k];
            const readings::ReadingQuestion& read = test.questions[k];
            ++questions;
            if (!read.sideline) {
                ADD_FAILURE() << utf8(path) << " #" << k + 1 << " " << utf8(written.text) << " / "
                              << utf8(written.answer) << ": " << utf8(read.notTurned);
                continue;
            }
            ++turned;
            const QString& before = written.text;
            const QString& after = read.text;
            int prefix = 0;
            while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
                ++prefix;
            int suffix = 0;
            while (suffix < before.size() - prefix && suffix < after.size() - prefix
                   && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
                ++suffix;
            const QString katakana = before.mid(prefix, before.size() - prefix - suffix);
            const QString kanji = after.mid(prefix, after.size() - prefix - suffix);
            SCOPED_TRACE(utf8(path) + " #" + std::to_string(k + 1) + " " + utf8(before) + " → " + utf8(after));
            EXPECT_EQ(utf8(kanji), utf8(written.answer));
            EXPECT_FALSE(hasKatakana(after));
            EXPECT_EQ(read.sideline, (readings::Span{prefix, int(kanji.size())}));
            EXPECT_FALSE(hasKatakana(read.answer)) << utf8(read.answer);
            EXPECT_EQ(utf8(readings::toKatakana(read.answer)), utf8(katakana));
            EXPECT_TRUE(read.notTurned.isEmpty());
        }
    }
    ASSERT_GT(questions, 0);
    std::printf("%d of %d questions of the bank turn into reading questions (%.1f%%)\n", turned, questions,
                100.0 * turned / questions);
}
