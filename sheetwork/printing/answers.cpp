#include "answers.h"

#include "sheetwork/layouts/sheet_layout.h"

namespace printing {

namespace {

constexpr double kStripRuleY = 215;
constexpr double kStripFirstRowY = 220;
constexpr double kStripSecondRowY = 225;
constexpr double kStripFirstX = 15;
constexpr double kStripColumnStep = 30;
constexpr double kAnswerSheetX = 120;
constexpr QRgb kBlack = qRgb(0, 0, 0);

// Each answer is read before it is placed, so a buffer that runs out leaves
// no position set for an answer that does not exist.
void placeNextAnswer(worksheet::LineReader& buffer, platform::PrinterPage& page, double baseX, double baseY,
                     double factor)
{
    const QString answer = layouts::readBufferLine(buffer);
    layouts::placeText(page, baseX, baseY, factor, answer);
}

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

void drawAnswerStrip(worksheet::LineReader& buffer, platform::PrinterPage& page, double factor, QRgb answerColour)
{
    page.setDrawWidth(1);
    page.setDrawStyle(platform::DrawStyle::Dotted);
    page.line(platform::LineMode::Segment, layouts::scaled(15, factor), layouts::scaled(kStripRuleY, factor),
              layouts::scaled(160, factor), layouts::scaled(kStripRuleY, factor), answerColour);

    inAnswerColour(page, answerColour, [&] {
        page.setFontSize(layouts::scaled(9, factor));
        for (double rowY : {kStripFirstRowY, kStripSecondRowY})
            for (int column = 0; column < 5; ++column)
                placeNextAnswer(buffer, page, kStripFirstX + kStripColumnStep * column, rowY, factor);
    });
}

void printAnswerSheetAnswers(worksheet::LineReader& buffer, platform::PrinterPage& page, double factor,
                             QRgb answerColour)
{
    inAnswerColour(page, answerColour, [&] {
        page.setFontSize(layouts::scaled(12, factor));
        for (int k = 1; k <= 10; ++k)
            placeNextAnswer(buffer, page, kAnswerSheetX, layouts::rowY(layouts::kLayout1RowPitch, k), factor);
    });
}

}  // namespace printing
