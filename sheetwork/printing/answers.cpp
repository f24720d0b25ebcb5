#include "answers.h"

#include "sheetwork/layouts/sheet_layout.h"
#include "sheetwork/worksheet_files/worksheet.h"

namespace printing {

namespace {

constexpr double kStripRuleY = 215;
constexpr double kStripFirstRowY = 220;
constexpr double kStripSecondRowY = 225;
constexpr double kStripFirstX = 15;
constexpr double kStripColumnStep = 30;
constexpr double kAnswerSheetX = 120;
constexpr QRgb kBlack = qRgb(0, 0, 0);

// The page keeps its text colour from job to job, and the layouts print in
// it: after red answers the next sheet's questions would come out red. So
// the answer colour ends with the answers, also when they fail half-way.
template <typename PrintAnswers>
void inAnswerColour(platform::PrinterPage& page, QRgb answerColour, PrintAnswers printAnswers)
{
    page.setForeColor(answerColour);
    try {
        printAnswers();
    } catch (...) {
        try {
            page.setForeColor(kBlack);
        } catch (const platform::PrinterPageError&) {
            // The failure being passed on is the one the teacher hears of.
        }
        throw;
    }
    page.setForeColor(kBlack);
}

}  // namespace

void drawAnswerStrip(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double factor, QRgb answerColour)
{
    page.setDrawWidth(1);
    page.setDrawStyle(platform::DrawStyle::Dotted);
    page.line(platform::LineMode::Segment, layouts::scaled(15, factor), layouts::scaled(kStripRuleY, factor),
              layouts::scaled(160, factor), layouts::scaled(kStripRuleY, factor), answerColour);

    inAnswerColour(page, answerColour, [&] {
        page.setFontSize(layouts::scaled(9, factor));
        for (int k = 1; k <= 10; ++k) {
            const int column = (k - 1) % 5;
            layouts::placeText(page, kStripFirstX + kStripColumnStep * column,
                               k <= 5 ? kStripFirstRowY : kStripSecondRowY, factor, sheet.questions[k - 1].answer);
        }
    });
}

void printAnswerSheetAnswers(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double factor,
                             QRgb answerColour)
{
    inAnswerColour(page, answerColour, [&] {
        page.setFontSize(layouts::scaled(12, factor));
        for (int k = 1; k <= 10; ++k)
            layouts::placeText(page, kAnswerSheetX, layouts::rowY(layouts::kLayout1RowPitch, k), factor,
                               sheet.questions[k - 1].answer);
    });
}

}  // namespace printing
