#pragma once
// The answers a layout adds after its sheet, in the order of their
// questions, in the answer colour.

#include "platform/printer_page/mark_builder.h"

namespace worksheet {
struct Worksheet;
}

namespace layouts {

// Layout 2: dotted rule across the foot of the sheet, then the ten answers
// in two rows of five, 9 pt × factor.
void drawAnswerStrip(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, double factor, QRgb answerColour);

// Layout 1, answer sheet: answer k 4 mm inside the answer box of row k,
// 12 pt × factor.
void printAnswerSheetAnswers(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, double factor,
                             QRgb answerColour);

}  // namespace layouts
