#pragma once
// The print command and the font command, as every entry point runs them.

#include "platform/font_dialog/font_dialog.h"
#include "platform/print_dialog/print_dialog.h"
#include "platform/printer_page/printer_page.h"
#include "platform/result/result.h"
#include "sheetwork/layouts/sheet_options.h"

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
};

inline const QString kPrintFailedMessage =
    QStringLiteral("印刷するデータが読み込まれていないか、キャンセルボタンが押されたため、印刷を中止しました。");

// How a print command ends when nothing failed.
enum class PrintEnd { Printed, Cancelled };

// Printed when every document was sent, Cancelled when the teacher closed
// the printer dialog; else the cause, in Japanese, for a window to replace
// with kPrintFailedMessage or a run without one to show. A document already
// started is discarded.
platform::Result<PrintEnd, QString> runPrintCommand(const PrintSettings& settings, platform::PrinterPage& page,
                                                    platform::PrintDialog& dialog, QWidget* dialogParent);

// Shows the font dialog and copies the choice to the printer page. Returns
// the choice for the window to hold; empty on Cancel or failure (silent).
std::optional<platform::FontChoice> runFontCommand(platform::PrinterPage& page, platform::FontDialog& dialog,
                                                   QWidget* dialogParent);

}  // namespace printing
