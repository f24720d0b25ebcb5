#pragma once
// Layout 1, "用紙１　（別紙に解答を印刷）": question rows 19 mm apart; the
// answers, when wanted, come out on a second sheet.

#include "sheet_layout.h"

namespace Module2 {

// The heading lines and the questions.
void PrintSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, double paperScale);
void DrawSheetFrame(platform::MarkBuilder& page, double paperScale);

// The sheet; with answers a second document, the sheet again with each
// answer in its box.
std::vector<layouts::SheetDocument> Documents(const worksheet::Worksheet& sheet, const layouts::SheetOptions& options,
                                              double paperScale);

}  // namespace Module2
