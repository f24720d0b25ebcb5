/*
 * Prints a worksheet's ten answers in the answer colour at the places each layout defines. The
 * strip for layout 2 goes on the sheet itself, and the answers for layout 1 go into the rows of
 * the answer sheet.
 */
#include "answers.h"

#include "sheet_layout.h"

#include "sheetwork/worksheet_files/worksheet.h"

namespace layouts {

void drawAnswerStrip(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, double factor, QRgb answerColour)
{
    page.setPen({kBoxPen, platform::DrawStyle::Dotted});
    page.line(platform::LineMode::Segment, scaled(kFrameLeft, factor), scaled(kStripRuleY, factor),
              scaled(kFrameRight, factor), scaled(kStripRuleY, factor), answerColour);

    // The rule takes its colour as an argument. The text uses the colour set on page, so this call
    // must come before placeText.
    page.setColour(answerColour);
    setFontSize(page, kStripPoints, factor);
    // k runs from 1 to fit stripAnswer and rowY, while sheet.questions is indexed from 0.
    for (int k = 1; k <= 10; ++k) {
        const TextPlace at = stripAnswer(k);
        placeText(page, at.x, at.y, factor, sheet.questions[k - 1].answer);
    }
}

void printAnswerSheetAnswers(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, double factor,
                             QRgb answerColour)
{
    page.setColour(answerColour);
    setFontSize(page, kAnswerSheetPoints, factor);
    for (int k = 1; k <= 10; ++k)
        placeText(page, kAnswerSheetX, kLayout1Rows.rowY(k), factor, sheet.questions[k - 1].answer);
}

}  // namespace layouts
