#pragma once
// The kanji test sheet both layouts draw: heading part, ten question rows,
// header frame, number and answer boxes. The layouts differ only in the
// distance between question rows, so the drawing lives here once and
// Module2 / Module3 name their pitch.
//
// Positions are base millimetres for B5 paper; each is multiplied by the
// paper scale factor in double precision and handed to the printer page as
// a float. Pen widths are printer dots and are not scaled.

#include "platform/printer_page/printer_page.h"

namespace worksheet {
struct Worksheet;
}

namespace layouts {

inline constexpr double kLayout1RowPitch = 19;  // Module2: answers on a separate sheet
inline constexpr double kLayout2RowPitch = 16;  // Module3: answers along the left edge

// Base value times paper scale factor, formed in double, handed over as float.
inline float scaled(double base, double factor)
{
    return static_cast<float>(base * factor);
}

// Base y of question row k (1..10): its text and circled numbers.
double rowY(double rowPitch, int k);

// Set x, then y, then print the text unchanged (an empty text prints nothing
// but is still placed, as every other line).
void placeText(platform::PrinterPage& page, double baseX, double baseY, double factor, const QString& text);

// Prints the heading part and the questions, every text unchanged.
void printSheetText(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double factor, double rowPitch);

// Draws the header frame, the labels, the number and answer boxes. Reads
// nothing; leaves font size 12 × factor, draw width 1 and solid style.
void drawSheetFrame(platform::PrinterPage& page, double factor, double rowPitch);

}  // namespace layouts
