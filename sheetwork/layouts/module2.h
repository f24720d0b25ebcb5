#pragma once
// Layout 1, "用紙１　（別紙に解答を印刷）": question rows 19 mm apart; the
// answers, when wanted, come out on a second sheet (the print job's part).

#include "platform/printer_page/printer_page.h"

namespace worksheet {
struct Worksheet;
}

namespace Module2 {

// The heading lines and the questions.
void PrintSheetText(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double paperScale);
void DrawSheetFrame(platform::PrinterPage& page, double paperScale);

}  // namespace Module2
