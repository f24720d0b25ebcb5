#pragma once
// Layout 2, "用紙２　（用紙左端に解答を印刷）": question rows 16 mm apart, so
// the answer strip (the print job's part) fits below them on the same page.

#include "platform/printer_page/printer_page.h"

namespace worksheet {
class LineReader;
}

namespace Module3 {

// Reads buffer lines 1 to 13 (throws layouts::BufferExhausted when short).
void PrintSheetText(worksheet::LineReader& buffer, platform::PrinterPage& page, double paperScale);
void DrawSheetFrame(platform::PrinterPage& page, double paperScale);

}  // namespace Module3
