#pragma once
// The answers the print job adds after a layout has drawn its sheet, in the
// order of their questions.

#include "platform/printer_page/printer_page.h"

namespace worksheet {
struct Worksheet;
}

namespace printing {

// Both leave the text colour black again afterwards (also on failure), so
// the next sheet's texts do not inherit the answer colour.

// Layout 2: dotted rule across the foot of the sheet, then the ten answers
// in two rows of five, 9 pt × factor, in the answer colour.
void drawAnswerStrip(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double factor, QRgb answerColour);

// Layout 1, answer sheet: answer k 4 mm inside the answer box of row k,
// 12 pt × factor, in the answer colour.
void printAnswerSheetAnswers(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double factor,
                             QRgb answerColour);

}  // namespace printing
