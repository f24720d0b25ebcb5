#pragma once
// Warnings before paper: texts longer than the room the sheet gives them,
// measured as the printer page shapes them, and answers printed blank. A
// text longer than its room is set closer to end within it (a heading before
// the 名前 box, a question before its number box, an answer in its box or
// strip); one longer than twice its room still runs on. A file of 22 lines
// prints answer ⑩ blank (the load's empty last line is read as answer 10).
// The preview marks them and lists them in one line; command-line printing
// writes them to stderr. Nothing here stops printing. Needs a
// QGuiApplication (fonts).

#include "sheetwork/printing/print_command.h"
#include "sheetwork/worksheet_files/worksheet.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace platform {
class PrintedTextPainter;
}

namespace preview {

struct SheetWarning {
    int page = 0;  // 0: the sheet; 1: the answer sheet of layout 1
    QRectF markMm;  // the part of the text beyond its room, millimetres on the page
    QString text;  // "1行目が名前の欄に重なります"
};

// The warnings for the print buffer's sheet as the print job would print it
// with these settings; for a reading test, of the sheet as it turns, and
// each question that prints as in the writing test. Lines the buffer lacks are not warned about (the
// print job reports a short buffer itself).
std::vector<SheetWarning> findSheetWarnings(const worksheet::ParsedSheet& buffer,
                                            const printing::PrintSettings& settings);
// The same, measured with this painter, whose fonts stay open for the next.
std::vector<SheetWarning> findSheetWarnings(const worksheet::ParsedSheet& buffer,
                                            const printing::PrintSettings& settings,
                                            platform::PrintedTextPainter& painter);

// Only the answers printed blank ("解答⑩が空です"), empty or spaces only; none
// when the settings print no answers.
std::vector<SheetWarning> findBlankAnswers(const worksheet::ParsedSheet& buffer,
                                           const printing::PrintSettings& settings);

// One Japanese line listing them, empty without warnings.
QString warningLine(const std::vector<SheetWarning>& warnings);

}  // namespace preview
