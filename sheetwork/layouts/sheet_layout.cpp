/*
 * Turns a worksheet into the marks of its print documents for either layout. layOut sends the
 * choice to Module2 or Module3, whose Documents calls drawSheet: printSheetText, drawSidelines and
 * drawSheetFrame, in that order, on one mark builder. The answers then go on a second builder for
 * layout 1, or as a strip on the same builder for layout 2. Every position comes from
 * sheet_geometry.h, and every row y from the RowPitch passed down.
 */
#include "sheet_layout.h"

#include "sheetwork/worksheet_files/worksheet.h"

#include <unicode/uchar.h>

#include <array>

namespace layouts {

namespace {

using platform::DrawStyle;
using platform::LineMode;
using platform::MarkBuilder;

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr int kQuestions = worksheet::kSheetShape.questions;
// 25.4 mm per inch over 72 points per inch, about 0.353 mm per point; it turns em counts into
// millimetres.
constexpr double kMillimetresPerPoint = 25.4 / 72.0;

const std::array<QString, kQuestions> kCircledNumbers = {
    QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"), QStringLiteral("④"), QStringLiteral("⑤"),
    QStringLiteral("⑥"), QStringLiteral("⑦"), QStringLiteral("⑧"), QStringLiteral("⑨"), QStringLiteral("⑩"),
};

// Set x, then y, then print the text; with endX, it has room up to there
// along its line.
void placeText(MarkBuilder& page, double x, double y, const QString& text, double endX = 0)
{
    // A room of 0 stands for no room; it is passed when endX is left at 0 or does not lie beyond
    // x. A question at x 19 ending at 110 gets 91 mm.
    page.setX(x);
    page.setY(y);
    page.print(text, endX > x ? endX - x : 0);
}

void placeText(MarkBuilder& page, const TextPlace& at, const QString& text, double endX = 0)
{
    placeText(page, at.x, at.y, text, endX);
}

void printCircledNumbers(MarkBuilder& page, double x, RowPitch rows)
{
    for (int k = 1; k <= kQuestions; ++k)
        placeText(page, x, rows.rowY(k), kCircledNumbers[k - 1]);
}

void drawSegment(MarkBuilder& page, double x1, double y1, double x2, double y2)
{
    page.line(LineMode::Segment, x1, y1, x2, y2, kBlack);
}

// Layout 2: a dotted rule across the foot of the sheet, then the ten answers
// in two rows of five.
void drawAnswerStrip(const worksheet::Worksheet& sheet, MarkBuilder& page, QRgb answerColour)
{
    // The line takes its colour as an argument, so setColour is still needed for the answers'
    // text.
    page.setPen({kBoxPen, DrawStyle::Dotted});
    page.line(LineMode::Segment, kFrameLeft, kStripRuleY, kFrameRight, kStripRuleY, answerColour);
    page.setColour(answerColour);
    page.setFontSize(kStripPoints);
    // Answer 7 lands in column 1 of the second row, at x 45 and y 225, with room up to 75; answers
    // 5 and 10 end at the frame's edge, 160.
    for (int k = 1; k <= kQuestions; ++k)
        placeText(page, stripAnswer(k), sheet.questions[k - 1].answer, stripAnswerEnd(k));
}

// Layout 1's answer sheet: answer k 4 mm inside the answer box of row k.
void printAnswerSheetAnswers(const worksheet::Worksheet& sheet, MarkBuilder& page, QRgb answerColour)
{
    page.setColour(answerColour);
    page.setFontSize(kAnswerSheetPoints);
    // Each answer shares its row's y with the question, at x 120, 4 mm right of the answer box's
    // left edge at 116, with room to 160.
    for (int k = 1; k <= kQuestions; ++k)
        placeText(page, kAnswerSheetX, kLayout1Rows.rowY(k), sheet.questions[k - 1].answer, kAnswerSheetEnd);
}

}  // namespace

std::vector<SheetDocument> layOut(SheetLayout layout, const worksheet::Worksheet& sheet, const SheetOptions& options,
                                  const PaperSize& paper)
{
    if (layout == SheetLayout::AnswerStrip)
        return Module3::Documents(sheet, options, paper.scale);
    return Module2::Documents(sheet, options, paper.scale);
}

void printSheetText(const worksheet::Worksheet& sheet, MarkBuilder& page, RowPitch rows)
{
    for (std::size_t n = 0; n < sheet.heading.size(); ++n) {
        page.setFontSize(kHeading[n].points);
        placeText(page, kHeading[n], sheet.heading[n], kHeadingEnd[n]);
    }
    // The questions print in the size the heading loop left in force; after three heading lines
    // that is 12 points, the question size.
    for (int k = 1; k <= kQuestions; ++k)
        placeText(page, kQuestionX, rows.rowY(k), sheet.questions[k - 1].text, kQuestionEnd);
}

double textLengthEm(const QString& text)
{
    double em = 0;
    // Counted per code point, not per UTF-16 unit, so a surrogate pair adds one width; "漢字ab"
    // gives 1 + 1 + 0.5 + 0.5 = 3 em.
    for (const char32_t c : text.toUcs4()) {
        const auto width =
            static_cast<UEastAsianWidth>(u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH));
        // Ambiguous characters (○, ①, Greek) are full width in Japanese text.
        em += width == U_EA_FULLWIDTH || width == U_EA_WIDE || width == U_EA_AMBIGUOUS ? 1.0 : 0.5;
    }
    return em;
}

void drawSidelines(const Sidelines& sidelines, const worksheet::Worksheet& sheet, MarkBuilder& page, RowPitch rows)
{
    // One em at the question size: 12 × 25.4 / 72 ≈ 4.23 mm.
    const double emMm = kQuestionPoints * kMillimetresPerPoint;
    page.setPen({kBoxPen, DrawStyle::Solid});
    for (int k = 1; k <= kQuestions; ++k) {
        const std::optional<Sideline>& sideline = sidelines[k - 1];
        if (!sideline)
            continue;
        const QString& question = sheet.questions[k - 1].text;
        // The line starts a tenth of an em past the text before the word and stops a tenth short
        // of the end of the word; for start 2 and length 2 in 漢字を読む it runs from 19 + 2.1 × 4.23 ≈
        // 27.9 to 19 + 3.9 × 4.23 ≈ 35.5 mm.
        const double from = kQuestionX + (textLengthEm(question.left(sideline->start)) + kSidelineInsetEm) * emMm;
        const double to =
            kQuestionX + (textLengthEm(question.left(sideline->start + sideline->length)) - kSidelineInsetEm) * emMm;
        // 1 mm before the row's y; on layout 2, row 1 at 48 gives 47.
        const double y = rows.rowY(k) - kSidelineGap;
        drawSegment(page, from, y, to, y);
    }
}

void drawSheetFrame(MarkBuilder& page, RowPitch rows)
{
    page.setFontSize(kLabelPoints);
    placeText(page, kNameLabels[0], QStringLiteral("前"));
    placeText(page, kNameLabels[1], QStringLiteral("名"));
    placeText(page, kScoreLabel, QStringLiteral("点"));

    page.setFontSize(kQuestionPoints);
    // Circled numbers in front of the questions at x 13; the same numbers go into the number boxes
    // at the end.
    printCircledNumbers(page, kRowNumberX, rows);

    // Header frame, then the line after the title part.
    page.setPen({kFramePen, DrawStyle::Solid});
    drawSegment(page, kFrameLeft, kFrameTop, kFrameRight, kFrameTop);
    drawSegment(page, kFrameLeft, kFrameTop, kFrameLeft, kFrameBottom);
    drawSegment(page, kFrameLeft, kFrameBottom, kFrameRight, kFrameBottom);
    drawSegment(page, kFrameRight, kFrameTop, kFrameRight, kFrameBottom);
    drawSegment(page, kTitleEnd, kFrameTop, kTitleEnd, kFrameBottom);

    // Name field and score field.
    page.setPen({kFieldPen, DrawStyle::Solid});
    drawSegment(page, kNameFieldEnd, kFrameTop, kNameFieldEnd, kFrameBottom);
    drawSegment(page, kScoreStart, kFrameTop, kScoreStart, kFrameBottom);

    page.setPen({kBoxPen, DrawStyle::Solid});
    // Each row gets an answer box from 116 to 160 and a number box from 110 to 116, 14 mm deep
    // from 5 mm above the row. Layout 1's boxes lie 5 mm apart and layout 2's lie 2 mm apart;
    // layout 2's row 10 box ends at 201, above the strip's rule at 215.
    for (int k = 1; k <= kQuestions; ++k) {
        const double top = rows.boxTop(k);
        page.line(LineMode::Box, kAnswerBoxLeft, top, kFrameRight, top + kBoxDepth, kBlack);
        page.line(LineMode::Box, kNumberBoxLeft, top, kAnswerBoxLeft, top + kBoxDepth, kBlack);
    }

    page.setFontSize(kQuestionPoints);
    printCircledNumbers(page, kBoxNumberX, rows);
}

}  // namespace layouts

namespace {

// One sheet without its answers: the texts, a reading test's sidelines, the
// frame, on the rows of its layout.
void drawSheet(const worksheet::Worksheet& sheet, const layouts::SheetOptions& options, platform::MarkBuilder& page,
               layouts::RowPitch rows)
{
    // Text first, then sidelines and frame, each of which sets its own pen.
    layouts::printSheetText(sheet, page, rows);
    layouts::drawSidelines(options.sidelines, sheet, page, rows);
    layouts::drawSheetFrame(page, rows);
}

}  // namespace

namespace Module2 {

void PrintSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page)
{
    layouts::printSheetText(sheet, page, layouts::kLayout1Rows);
}

void DrawSheetFrame(platform::MarkBuilder& page)
{
    layouts::drawSheetFrame(page, layouts::kLayout1Rows);
}

std::vector<layouts::SheetDocument> Documents(const worksheet::Worksheet& sheet, const layouts::SheetOptions& options,
                                              double paperScale)
{
    std::vector<layouts::SheetDocument> documents;
    platform::MarkBuilder page(options.text, paperScale);
    drawSheet(sheet, options, page, layouts::kLayout1Rows);
    documents.push_back({page.take(), false});
    if (options.answers) {
        // The first document carries no answers; the answer sheet redraws the whole sheet on a
        // fresh builder, then prints the answers over its boxes.
        platform::MarkBuilder answerSheet(options.text, paperScale);
        drawSheet(sheet, options, answerSheet, layouts::kLayout1Rows);
        layouts::printAnswerSheetAnswers(sheet, answerSheet, options.answerColour);
        documents.push_back({answerSheet.take(), true});
    }
    return documents;
}

}  // namespace Module2

namespace Module3 {

void PrintSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page)
{
    layouts::printSheetText(sheet, page, layouts::kLayout2Rows);
}

void DrawSheetFrame(platform::MarkBuilder& page)
{
    layouts::drawSheetFrame(page, layouts::kLayout2Rows);
}

std::vector<layouts::SheetDocument> Documents(const worksheet::Worksheet& sheet, const layouts::SheetOptions& options,
                                              double paperScale)
{
    platform::MarkBuilder page(options.text, paperScale);
    drawSheet(sheet, options, page, layouts::kLayout2Rows);
    if (options.answers)
        layouts::drawAnswerStrip(sheet, page, options.answerColour);
    // A single document, flagged as printing answers exactly when the strip was drawn.
    return {{page.take(), options.answers}};
}

}  // namespace Module3
