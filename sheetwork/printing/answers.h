#pragma once
// The answers the print job adds after a layout has drawn its sheet: buffer
// lines 14 to 23, read strictly forward, printed as read.

#include "platform/printer_page/printer_page.h"

namespace worksheet {
class LineReader;
}

namespace printing {

// Both leave the text colour black again afterwards (also on failure), so
// the next sheet's texts do not inherit the answer colour.

// Layout 2: dotted rule across the foot of the sheet, then the ten answers
// in two rows of five, 9 pt × factor, in the answer colour.
void drawAnswerStrip(worksheet::LineReader& buffer, platform::PrinterPage& page, double factor, QRgb answerColour);

// Layout 1, answer sheet: answer k 4 mm inside the answer box of row k,
// 12 pt × factor, in the answer colour.
void printAnswerSheetAnswers(worksheet::LineReader& buffer, platform::PrinterPage& page, double factor,
                             QRgb answerColour);

}  // namespace printing
