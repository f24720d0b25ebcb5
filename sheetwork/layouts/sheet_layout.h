#pragma once
// The two layouts of a kanji test sheet: from a Worksheet, the sheet options
// and the paper to the documents of the print job, as marks.
//
// Both draw the same sheet (heading part, ten question rows, header frame,
// number and answer boxes) from the one table of sheet_geometry.h and differ
// only in the pitch of the question rows, and in where the answers go:
//
//   Module2, layout 1, "用紙１　（別紙に解答を印刷）": rows 19 mm apart; the
//   answers, when wanted, on a second sheet, each in its answer box.
//   Module3, layout 2, "用紙２　（用紙左端に解答を印刷）": rows 16 mm apart, so
//   a strip of the answers fits below them on the same sheet.
//
// Each draws through a mark builder at the paper's scale: the geometry is
// base millimetres and points for B5.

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
                                  const PaperSize& paper);

// The heading part and the questions, every text unchanged (an empty one is
// still placed, as every other), each with its room (sheet_geometry.h).
void printSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page, RowPitch rows);
// The header frame, its labels, the number and answer boxes. Leaves the
// question size and a solid pen of one dot in force.
void drawSheetFrame(platform::MarkBuilder& page, RowPitch rows);

// How far a text runs along its line, in em: full-width characters one em
// each, the others (upright half-width forms) half an em.
double textLengthEm(const QString& text);

// The sidelines beside the questions: on the right of each vertical line,
// which is above the row as the printer holds the sheet, in the boxes' thin
// pen. Leaves that pen in force.
void drawSidelines(const Sidelines& sidelines, const worksheet::Worksheet& sheet, platform::MarkBuilder& page,
                   RowPitch rows);

}  // namespace layouts

namespace Module2 {

void PrintSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page);
void DrawSheetFrame(platform::MarkBuilder& page);
// The sheet; with answers a second document, the sheet again with each
// answer in its box.
std::vector<layouts::SheetDocument> Documents(const worksheet::Worksheet& sheet, const layouts::SheetOptions& options,
                                              double paperScale);

}  // namespace Module2

namespace Module3 {

void PrintSheetText(const worksheet::Worksheet& sheet, platform::MarkBuilder& page);
void DrawSheetFrame(platform::MarkBuilder& page);
// One document: the sheet, with the answer strip when answers are wanted.
std::vector<layouts::SheetDocument> Documents(const worksheet::Worksheet& sheet, const layouts::SheetOptions& options,
                                              double paperScale);

}  // namespace Module3
