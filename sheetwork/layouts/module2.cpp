/*
 * Builds the print documents of layout 1 from the shared layout functions, passing kLayout1Rows so
 * every row falls where this layout puts it. Documents draws text, sidelines and frame on one
 * page. When answers are wanted, it draws all of that again on a second page and adds the answers
 * there.
 */
#include "module2.h"

#include "answers.h"

namespace Module2 {

void PrintSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, double paperScale)
{
    layouts::printSheetText(sheet, page, paperScale, layouts::kLayout1Rows);
}

void DrawSheetFrame(platform::MarkBuilder& page, double paperScale)
{
    layouts::drawSheetFrame(page, paperScale, layouts::kLayout1Rows);
}

std::vector<layouts::SheetDocument> Documents(const worksheet::Worksheet& sheet, const layouts::SheetOptions& options,
                                              double paperScale)
{
    std::vector<layouts::SheetDocument> documents;
    platform::MarkBuilder page(options.text);
    PrintSheetText(sheet, page, paperScale);
    layouts::drawSidelines(options.sidelines, sheet, page, paperScale, layouts::kLayout1Rows);
    DrawSheetFrame(page, paperScale);
    // The flag is false for the sheet and true only for the answer sheet.
    documents.push_back({page.take(), false});
    if (options.answers) {
        // A fresh builder, so the answer sheet repeats every drawing step instead of reusing the
        // first page's marks.
        platform::MarkBuilder answerSheet(options.text);
        PrintSheetText(sheet, answerSheet, paperScale);
        layouts::drawSidelines(options.sidelines, sheet, answerSheet, paperScale, layouts::kLayout1Rows);
        DrawSheetFrame(answerSheet, paperScale);
        layouts::printAnswerSheetAnswers(sheet, answerSheet, paperScale, options.answerColour);
        documents.push_back({answerSheet.take(), true});
    }
    return documents;
}

}  // namespace Module2
