// Warnings before paper, from small sheets: which text is too long for the
// room the layouts give it, and where the preview marks it.

#include "sheetwork/preview/sheet_warnings.h"

#include <gtest/gtest.h>

namespace {

using preview::SheetWarning;

// A sheet of 23 short lines with one line replaced.
QStringList sheetWith(int lineNumber, const QString& text)
{
    QStringList lines;
    for (int n = 1; n <= 23; ++n)
        lines << QStringLiteral("山");
    lines[lineNumber - 1] = text;
    return lines;
}

std::vector<SheetWarning> warningsFor(const QStringList& lines, const printing::PrintSettings& settings)
{
    return preview::findSheetWarnings(worksheet::parseSheet(lines), settings);
}

// Layout 0 is 用紙１, 1 is 用紙２.
printing::PrintSettings settingsFor(int layout, bool answers, bool b5 = true)
{
    printing::PrintSettings settings;
    settings.paper = b5 ? layouts::Paper::B5 : layouts::Paper::A4;
    settings.layout = layout == 1 ? layouts::SheetLayout::AnswerStrip : layouts::SheetLayout::AnswerSheet;
    settings.answers = answers;
    return settings;
}

QString kanji(int count)
{
    return QString(count, QChar(0x6f22));
}  // 漢 × count

TEST(SheetWarnings, LongTextsAgainstTheRoomOfTheirPlace)
{
    // Room in em: heading line 1 (79 - 18) mm at 16 pt = 10.8; line 2 at
    // 12 pt = 14.4; line 3 (160 - 15) mm = 34.2; a question (110 - 19) mm
    // = 21.5; layout 1's answer (160 - 120) mm = 9.4; layout 2's answer
    // 30 mm at 9 pt = 9.4, its fifth (160 - 135) mm = 7.9. A longer text is
    // set closer, down to half: twice the room less a quarter em still fits.
    struct Case {
        const char* what;
        int layout;
        bool answers;
        int line;
        QString text;
        const char* warning;  // nullptr: none
        int page;
    };
    const Case cases[] = {
        {"heading 1 fits", 0, true, 1, kanji(10), nullptr, 0},
        {"heading 1 set closer", 0, true, 1, kanji(11), "1行目を詰めて印刷します", 0},
        {"heading 1 set closer, at most", 0, true, 1, kanji(21), "1行目を詰めて印刷します", 0},
        {"heading 1 into the name box", 0, true, 1, kanji(22), "1行目が名前の欄に重なります（詰めても収まりません）",
         0},
        {"half-width is narrower", 0, true, 1, QString(10, QLatin1Char('A')), nullptr, 0},
        {"heading 2", 1, false, 2, kanji(15), "2行目を詰めて印刷します", 0},
        {"heading 3 fits", 0, true, 3, kanji(34), nullptr, 0},
        {"heading 3 set closer", 0, true, 3, kanji(35), "3行目を詰めて印刷します", 0},
        {"heading 3 beyond the frame", 0, true, 3, kanji(70), "3行目が用紙の枠からはみ出します（詰めても収まりません）",
         0},
        {"question fits", 0, true, 4, kanji(21), nullptr, 0},
        {"question set closer", 0, true, 4, kanji(22), "問題1を詰めて印刷します", 0},
        {"question over its number box", 0, true, 4, kanji(44), "問題1が番号の欄に重なります（詰めても収まりません）",
         0},
        {"question 10, layout 2", 1, true, 13, kanji(22), "問題10を詰めて印刷します", 0},
        {"answer fits its box", 0, true, 14, kanji(9), nullptr, 1},
        {"answer set closer, on the answer sheet", 0, true, 16, kanji(12), "解答3を詰めて印刷します", 1},
        {"answer out of its box", 0, true, 16, kanji(19), "解答3が解答の欄からはみ出します（詰めても収まりません）", 1},
        {"no answers printed, no warning", 0, false, 16, kanji(30), nullptr, 0},
        {"strip answer set closer", 1, true, 14, kanji(12), "解答1を詰めて印刷します", 0},
        {"strip answer into the next", 1, true, 14, kanji(19), "解答1が次の解答に重なります（詰めても収まりません）",
         0},
        {"strip answer 5 fits", 1, true, 18, kanji(7), nullptr, 0},
        {"strip answer 5 set closer", 1, true, 18, kanji(8), "解答5を詰めて印刷します", 0},
        {"strip answer 5 beyond the frame", 1, true, 18, kanji(16),
         "解答5が用紙の枠からはみ出します（詰めても収まりません）", 0},
        {"strip without answers", 1, false, 14, kanji(30), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SheetWarning> warnings =
            warningsFor(sheetWith(c.line, c.text), settingsFor(c.layout, c.answers));
        if (!c.warning) {
            EXPECT_TRUE(warnings.empty()) << preview::warningLine(warnings).toStdString();
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].text, QString::fromUtf8(c.warning));
        EXPECT_EQ(warnings[0].page, c.page);
        EXPECT_GT(warnings[0].markMm.width(), 0);
    }
}

// The mark covers the part beyond the room, set at half, scaled with the
// paper; a line set closer is marked over its room.
TEST(SheetWarnings, MarkLiesBeyondTheRoomOnTheScaledSheet)
{
    const QStringList lines = sheetWith(1, kanji(30));  // 30 em at 16 pt, 15 em at half
    const std::vector<SheetWarning> b5 = warningsFor(lines, settingsFor(0, false));
    const std::vector<SheetWarning> a4 = warningsFor(lines, settingsFor(0, false, false));
    ASSERT_EQ(b5.size(), 1u);
    ASSERT_EQ(a4.size(), 1u);
    const double em = 16 * 25.4 / 72;
    EXPECT_NEAR(b5[0].markMm.left(), 79, 1e-6);
    EXPECT_NEAR(b5[0].markMm.right(), 18 + 15 * em, 0.01);
    EXPECT_NEAR(b5[0].markMm.top(), 17, 1e-6);
    EXPECT_NEAR(b5[0].markMm.height(), em, 1e-6);
    EXPECT_NEAR(a4[0].markMm.left(), 79 * 1.17, 1e-6);
    EXPECT_NEAR(a4[0].markMm.width(), b5[0].markMm.width() * 1.17, 1e-6);
}

// An answer the sheet prints blank is named with its circled number, as a
// file of 22 lines gets answer ⑩ from the load's empty last line; marked
// where the answer would begin. Nothing for questions, nor without answers.
TEST(SheetWarnings, BlankAnswersAreNamedWithTheirCircledNumber)
{
    QStringList twentyTwo = sheetWith(1, QStringLiteral("山")).mid(0, 22);
    twentyTwo << QString();  // the buffer of a 22-line file
    struct Case {
        const char* what;
        int layout;
        bool answers;
        QStringList lines;
        const char* warning;  // nullptr: none
        int page;
        double markX, markY;
    };
    const Case cases[] = {
        {"22 lines, answer sheet", 0, true, twentyTwo, "解答⑩が空です", 1, 120, 0},
        {"22 lines, strip", 1, true, twentyTwo, "解答⑩が空です", 0, 135, 225},
        {"22 lines, no answers printed", 0, false, twentyTwo, nullptr, 0, 0, 0},
        {"22 lines, strip without answers", 1, false, twentyTwo, nullptr, 0, 0, 0},
        {"answer 3 of full-width spaces", 0, true, sheetWith(16, QStringLiteral("　　")), "解答③が空です", 1, 120, 0},
        {"a blank question is not an answer", 0, true, sheetWith(5, QString()), nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const printing::PrintSettings settings = settingsFor(c.layout, c.answers);
        const std::vector<SheetWarning> all = warningsFor(c.lines, settings);
        const std::vector<SheetWarning> blank = preview::findBlankAnswers(worksheet::parseSheet(c.lines), settings);
        if (!c.warning) {
            EXPECT_TRUE(all.empty()) << preview::warningLine(all).toStdString();
            EXPECT_TRUE(blank.empty());
            continue;
        }
        ASSERT_EQ(all.size(), 1u);
        ASSERT_EQ(blank.size(), 1u);
        EXPECT_EQ(all[0].text, QString::fromUtf8(c.warning));
        EXPECT_EQ(blank[0].text, all[0].text);
        EXPECT_EQ(all[0].page, c.page);
        EXPECT_NEAR(all[0].markMm.left(), c.markX, 1e-6);
        if (c.markY > 0) {
            EXPECT_NEAR(all[0].markMm.top(), c.markY, 1e-6);
        }
        EXPECT_GT(all[0].markMm.width(), 0);
    }
}

TEST(SheetWarnings, OneLineListsThemAllAndShortBuffersAreLeftToThePrintJob)
{
    QStringList lines = sheetWith(1, kanji(11));
    lines[4] = kanji(25);
    const std::vector<SheetWarning> warnings = warningsFor(lines, settingsFor(0, true));
    EXPECT_EQ(preview::warningLine(warnings), QStringLiteral("1行目を詰めて印刷します。問題2を詰めて印刷します。"));
    EXPECT_TRUE(preview::warningLine({}).isEmpty());
    EXPECT_EQ(warningsFor(lines.mid(0, 3), settingsFor(0, true)).size(), 1u);
}

}  // namespace
