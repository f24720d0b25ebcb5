#pragma once
// The print command and the font command, as every entry point runs them.

#include "platform/font_dialog/font_dialog.h"
#include "platform/print_dialog/print_dialog.h"
#include "platform/printer_page/printer_page.h"

#include <QString>

class QWidget;

namespace printing {

// Paper size option buttons Option5..Option8, tested in that order.
struct PaperOptions {
    bool a4 = true;  // Option5
    bool a5 = false;  // Option6
    bool b5 = false;  // Option7
    bool b6 = false;  // Option8
};

double paperScaleFactor(const PaperOptions& paper);  // A4 1.17, A5 0.82, B5 1, B6 0.7
QPageSize pageSizeFor(const PaperOptions& paper);  // JIS B sizes for B5 and B6

// What the print job reads from the main window when it runs.
struct PrintSettings {
    QString dataFolder;  // Dir1's path
    PaperOptions paper;
    int layoutIndex = 0;  // youshi: 0 layout 1, 1 layout 2
    int check1 = 1;  // answers wanted
    int check2 = 0;  // answers in red
    QString dialogFaceName;  // the face the font dialog holds; empty before any choice
};

inline const QString kPrintFailedMessage =
    QStringLiteral("印刷するデータが読み込まれていないか、キャンセルボタンが押されたため、印刷を中止しました。");

// Returns true when every document was sent; on false the caller shows
// kPrintFailedMessage, or, without a window, what cause says. A document
// already started is discarded.
bool runPrintCommand(const PrintSettings& settings, platform::PrinterPage& page, platform::PrintDialog& dialog,
                     QWidget* dialogParent, QString* cause = nullptr);

// Shows the font dialog and copies the choice to the printer page. Returns
// the choice for the window to hold; empty on Cancel or failure (silent).
std::optional<platform::FontChoice> runFontCommand(platform::PrinterPage& page, platform::FontDialog& dialog,
                                                   QWidget* dialogParent);

}  // namespace printing
