#include "sheet_layout.h"

#include "module2.h"
#include "module3.h"

#include "sheetwork/worksheet_files/worksheet.h"

#include <unicode/uchar.h>

#include <array>

namespace layouts {

namespace {

using platform::DrawStyle;
using platform::LineMode;

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr double kMillimetresPerPoint = 25.4 / 72.0;

const std::array<QString, 10> kCircledNumbers = {
    QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"), QStringLiteral("④"), QStringLiteral("⑤"),
    QStringLiteral("⑥"), QStringLiteral("⑦"), QStringLiteral("⑧"), QStringLiteral("⑨"), QStringLiteral("⑩"),
};

void place(platform::MarkBuilder& page, const TextPlace& at, double factor, const QString& text)
{
    placeText(page, at.x, at.y, factor, text);
}

void drawLine(platform::MarkBuilder& page, LineMode mode, double x1, double y1, double x2, double y2, double factor)
{
    page.line(mode, scaled(x1, factor), scaled(y1, factor), scaled(x2, factor), scaled(y2, factor), kBlack);
}

void printCircledNumbers(platform::MarkBuilder& page, double baseX, double factor, RowPitch rows)
{
    for (int k = 1; k <= 10; ++k)
        placeText(page, baseX, rows.rowY(k), factor, kCircledNumbers[k - 1]);
}

}  // namespace

std::vector<SheetDocument> layOut(SheetLayout layout, const worksheet::Worksheet& sheet, const SheetOptions& options,
                                  Paper paper)
{
    if (layout == SheetLayout::AnswerStrip)
        return Module3::Documents(sheet, options, scaleOf(paper));
    return Module2::Documents(sheet, options, scaleOf(paper));
}

void setFontSize(platform::MarkBuilder& page, double basePoints, double factor)
{
    page.setFontSize(scaled(basePoints, factor));
}

void placeText(platform::MarkBuilder& page, double baseX, double baseY, double factor, const QString& text)
{
    page.setX(scaled(baseX, factor));
    page.setY(scaled(baseY, factor));
    page.print(text);
}

void printSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, double factor, RowPitch rows)
{
    for (std::size_t n = 0; n < sheet.heading.size(); ++n) {
        setFontSize(page, kHeading[n].points, factor);
        place(page, kHeading[n], factor, sheet.heading[n]);
    }
    for (int k = 1; k <= 10; ++k)
        placeText(page, kQuestionX, rows.rowY(k), factor, sheet.questions[k - 1].text);
}

double textLengthEm(const QString& text)
{
    double em = 0;
    for (const char32_t c : text.toUcs4()) {
        const auto width =
            static_cast<UEastAsianWidth>(u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH));
        // Ambiguous characters (○, ①, Greek) are full width in Japanese text.
        em += width == U_EA_FULLWIDTH || width == U_EA_WIDE || width == U_EA_AMBIGUOUS ? 1.0 : 0.5;
    }
    return em;
}

void drawSidelines(const Sidelines& sidelines, const worksheet::Worksheet& sheet, platform::MarkBuilder& page,
                   double factor, RowPitch rows)
{
    const double emMm = kQuestionPoints * kMillimetresPerPoint;
    page.setPen({kBoxPen, DrawStyle::Solid});
    for (int k = 1; k <= worksheet::kSheetShape.questions; ++k) {
        const std::optional<Sideline>& sideline = sidelines[k - 1];
        if (!sideline)
            continue;
        const QString& question = sheet.questions[k - 1].text;
        const double from = kQuestionX + (textLengthEm(question.left(sideline->start)) + kSidelineInsetEm) * emMm;
        const double to =
            kQuestionX + (textLengthEm(question.left(sideline->start + sideline->length)) - kSidelineInsetEm) * emMm;
        const double y = rows.rowY(k) - kSidelineGap;
        drawLine(page, LineMode::Segment, from, y, to, y, factor);
    }
}

void drawSheetFrame(platform::MarkBuilder& page, double factor, RowPitch rows)
{
    setFontSize(page, kLabelPoints, factor);
    place(page, kNameLabels[0], factor, QStringLiteral("前"));
    place(page, kNameLabels[1], factor, QStringLiteral("名"));
    place(page, kScoreLabel, factor, QStringLiteral("点"));

    setFontSize(page, kQuestionPoints, factor);
    printCircledNumbers(page, kRowNumberX, factor, rows);

    // Header frame, then the line after the title part.
    page.setPen({kFramePen, DrawStyle::Solid});
    drawLine(page, LineMode::Segment, kFrameLeft, kFrameTop, kFrameRight, kFrameTop, factor);
    drawLine(page, LineMode::Segment, kFrameLeft, kFrameTop, kFrameLeft, kFrameBottom, factor);
    drawLine(page, LineMode::Segment, kFrameLeft, kFrameBottom, kFrameRight, kFrameBottom, factor);
    drawLine(page, LineMode::Segment, kFrameRight, kFrameTop, kFrameRight, kFrameBottom, factor);
    drawLine(page, LineMode::Segment, kTitleEnd, kFrameTop, kTitleEnd, kFrameBottom, factor);

    // Name field and score field.
    page.setPen({kFieldPen, DrawStyle::Solid});
    drawLine(page, LineMode::Segment, kNameFieldEnd, kFrameTop, kNameFieldEnd, kFrameBottom, factor);
    drawLine(page, LineMode::Segment, kScoreStart, kFrameTop, kScoreStart, kFrameBottom, factor);

    page.setPen({kBoxPen, DrawStyle::Solid});
    for (int k = 1; k <= 10; ++k) {
        const double top = rows.boxTop(k);
        drawLine(page, LineMode::Box, kAnswerBoxLeft, top, kFrameRight, top + kBoxDepth, factor);
        drawLine(page, LineMode::Box, kNumberBoxLeft, top, kAnswerBoxLeft, top + kBoxDepth, factor);
    }

    setFontSize(page, kQuestionPoints, factor);
    printCircledNumbers(page, kBoxNumberX, factor, rows);
}

}  // namespace layouts
