#pragma once
// Layout 1, "用紙１　（別紙に解答を印刷）": question rows 19 mm apart; the
// answers, when wanted, come out on a second sheet (the print job's part).

#include "platform/printer_page/printer_page.h"

namespace worksheet {
class LineReader;
}

namespace Module2 {

// Reads buffer lines 1 to 13 (throws layouts::BufferExhausted when short).
void PrintSheetText(worksheet::LineReader& buffer, platform::PrinterPage& page, double paperScale);
void DrawSheetFrame(platform::PrinterPage& page, double paperScale);

}  // namespace Module2
