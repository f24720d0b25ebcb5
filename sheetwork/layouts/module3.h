#pragma once
// Layout 2, "用紙２　（用紙左端に解答を印刷）": question rows 16 mm apart, so
// the answer strip fits below them on the same sheet.

#include "sheet_layout.h"

namespace Module3 {

// The heading lines and the questions.
void PrintSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, double paperScale);
void DrawSheetFrame(platform::MarkBuilder& page, double paperScale);

// One document: the sheet, with the answer strip when answers are wanted.
std::vector<layouts::SheetDocument> Documents(const worksheet::Worksheet& sheet, const layouts::SheetOptions& options,
                                              double paperScale);

}  // namespace Module3
