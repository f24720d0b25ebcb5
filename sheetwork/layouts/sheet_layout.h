#pragma once
// The kanji test sheet both layouts draw: heading part, ten question rows,
// header frame, number and answer boxes, as marks of a document. The
// layouts differ only in the pitch of the question rows, so the drawing
// lives here once and Module2 / Module3 name their pitch and their answers.
//
// Every position and size of sheet_geometry.h is multiplied by the paper's
// scale factor in double precision and handed to the mark builder as a
// float. Pen widths are printer dots and are not scaled.

#include "sheet_geometry.h"
#include "sheet_options.h"

#include "platform/printer_page/mark_builder.h"
#include "sheetwork/worksheet_files/worksheet.h"

#include <array>
#include <optional>
#include <vector>

namespace layouts {

// A sideline (傍線) beside characters of a question, as a reading test
// marks the word to read: where they stand in the question's text (UTF-16).
struct Sideline {
    int start = 0;
    int length = 0;
};
using Sidelines = std::array<std::optional<Sideline>, worksheet::kSheetShape.questions>;

// What a print asks of a layout besides the sheet and the paper.
struct SheetOptions {
    bool answers = true;
    QRgb answerColour = qRgb(0, 0, 0);
    // The printer's font in force: face, style and colour of every text but
    // the answers.
    platform::TextStyle text;
    Sidelines sidelines;  // none but on a reading test
};

// One document of a print job, and whether it prints the answers.
struct SheetDocument {
    platform::PageDocument page;
    bool printsAnswers = false;
};

// The documents of the job in the order they print.
std::vector<SheetDocument> layOut(SheetLayout layout, const worksheet::Worksheet& sheet, const SheetOptions& options,
                                  Paper paper);

// Base value times paper scale factor, formed in double, handed over as float.
inline float scaled(double base, double factor)
{
    return static_cast<float>(base * factor);
}

void setFontSize(platform::MarkBuilder& page, double basePoints, double factor);

// Set x, then y, then print the text unchanged (an empty text prints nothing
// but is still placed, as every other line).
void placeText(platform::MarkBuilder& page, double baseX, double baseY, double factor, const QString& text);

// The heading part and the questions, every text unchanged.
void printSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, double factor, RowPitch rows);

// How far a text runs along its line, in em: full-width characters one em
// each, the others (upright half-width forms) half an em.
double textLengthEm(const QString& text);

// The sidelines beside the questions: on the right of each vertical line,
// which is above the row as the printer holds the sheet, in the boxes' thin
// pen. Leaves that pen in force.
void drawSidelines(const Sidelines& sidelines, const worksheet::Worksheet& sheet, platform::MarkBuilder& page,
                   double factor, RowPitch rows);

// The header frame, the labels, the number and answer boxes. Leaves font
// size 12 × factor and a solid pen of one dot.
void drawSheetFrame(platform::MarkBuilder& page, double factor, RowPitch rows);

}  // namespace layouts
