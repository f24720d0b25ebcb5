/*
 * Builds the single print document of layout 2 from the shared layout functions with kLayout2Rows.
 * When answers are wanted, the answer strip goes on the same page after the frame.
 */
#include "module3.h"

#include "answers.h"

namespace Module3 {

void PrintSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, double paperScale)
{
    layouts::printSheetText(sheet, page, paperScale, layouts::kLayout2Rows);
}

void DrawSheetFrame(platform::MarkBuilder& page, double paperScale)
{
    layouts::drawSheetFrame(page, paperScale, layouts::kLayout2Rows);
}

std::vector<layouts::SheetDocument> Documents(const worksheet::Worksheet& sheet, const layouts::SheetOptions& options,
                                              double paperScale)
{
    platform::MarkBuilder page(options.text);
    PrintSheetText(sheet, page, paperScale);
    layouts::drawSidelines(options.sidelines, sheet, page, paperScale, layouts::kLayout2Rows);
    DrawSheetFrame(page, paperScale);
    if (options.answers)
        layouts::drawAnswerStrip(sheet, page, paperScale, options.answerColour);
    // The document's flag follows options.answers, since the answers are on this one page.
    return {{page.take(), options.answers}};
}

}  // namespace Module3
