#pragma once
// The print command and the font command, as every entry point runs them.
// The road of one sheet: the print buffer parsed into a Worksheet, laid out
// into the documents of the job, printed.

#include "platform/font_dialog/font_dialog.h"
#include "platform/print_dialog/print_dialog.h"
#include "platform/printer_page/page_document.h"
#include "platform/result/result.h"
#include "sheetwork/layouts/sheet_layout.h"
#include "sheetwork/layouts/sheet_options.h"
#include "sheetwork/worksheet_files/worksheet.h"

#include <QString>

class QWidget;

namespace printing {

// What a print is asked for; the window maps its controls to it, and the
// command line its options.
struct PrintSettings {
    QString dataFolder;  // where the print buffer lies
    layouts::Paper paper = layouts::Paper::A4;
    layouts::SheetLayout layout = layouts::SheetLayout::AnswerSheet;
    bool answers = true;
    bool answersInRed = false;
    QString dialogFaceName;  // the face the font dialog holds; empty before any choice
    // 読みのテスト: each question's katakana in its answer's kanji with a
    // sideline, the answers in hiragana.
    bool readingTest = false;
};

inline const QString kPrintFailedMessage =
    QStringLiteral("印刷するデータが読み込まれていないか、キャンセルボタンが押されたため、印刷を中止しました。");

// The sheet a print lays out: the buffer's own, or its reading test with
// the sidelines and why a question prints as in the writing test (empty for
// one that turned or is blank). The reading test needs MeCab's dictionary;
// without it the error is readings::kDictionaryMissing.
struct SheetToPrint {
    worksheet::Worksheet sheet;
    layouts::Sidelines sidelines;
    std::array<QString, worksheet::kSheetShape.questions> notTurned;
};
platform::Result<SheetToPrint, QString> sheetToPrint(const worksheet::Worksheet& sheet, bool readingTest);

// How a print command ends when nothing failed: printed, the printer dialog
// cancelled, or no sheet loaded (no print buffer in the data folder), the
// two cases kPrintFailedMessage names.
enum class PrintEnd { Printed, Cancelled, NothingLoaded };

// printerFont is the printer's font between commands, kept by whoever holds
// the printer page: the font command sets it, a print starts from it (the
// face as the printer font rule decides) and leaves its colour black once
// it has printed answers.

// Printed when every document was sent (the page's waitingNotice then says
// whether they wait in a stopped queue), Cancelled when the teacher closed
// the printer dialog, NothingLoaded when there is no print buffer; else the
// cause, in Japanese (the printer, the disk, the file), for the caller to show.
platform::Result<PrintEnd, QString> runPrintCommand(const PrintSettings& settings, platform::TextStyle& printerFont,
                                                    platform::PrinterPage& page, platform::PrintDialog& dialog,
                                                    QWidget* dialogParent);

// The print command after its dialog, for a sheet already parsed: lays it
// out and prints it. A sheet without its questions prints nothing; one
// without the answers it needs prints the documents before the answers.
platform::Status<QString> printSheet(const worksheet::ParsedSheet& buffer, const PrintSettings& settings,
                                     platform::TextStyle& printerFont, platform::PrinterPage& page,
                                     const platform::JobSettings& job);

// The printer font rule, for the print job and the preview alike: the face
// the font dialog holds is in force only while the printer's font still has
// exactly that name; else a print uses platform::kDefaultVerticalFace.
// Before any choice the dialog's name is empty and never matches.
bool dialogFaceInForce(const platform::TextStyle& printerFont, const QString& dialogFaceName);

// Shows the font dialog, opened on the face the next print would use (the
// held choice while the printer still holds it, else the default), and
// copies the choice to the printer's font. Returns the choice for the window
// to hold; empty on Cancel or failure (silent).
std::optional<platform::FontChoice> runFontCommand(platform::TextStyle& printerFont, platform::FontDialog& dialog,
                                                   QWidget* dialogParent, const QString& heldFaceName = {});

// The font command's copy: the face first, then the rest; a size no
// printer can use ends it there. False when it ended early.
bool copyFontChoice(const platform::FontChoice& choice, platform::TextStyle& printerFont);

}  // namespace printing
