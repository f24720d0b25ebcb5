#pragma once
// Layout 2, "用紙２　（用紙左端に解答を印刷）": question rows 16 mm apart, so
// the answer strip (the print job's part) fits below them on the same page.

#include "platform/printer_page/printer_page.h"

namespace worksheet {
struct Worksheet;
}

namespace Module3 {

// The heading lines and the questions.
void PrintSheetText(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double paperScale);
void DrawSheetFrame(platform::PrinterPage& page, double paperScale);

}  // namespace Module3
