#pragma once
// sheetwork --print ...: printing without a window, for batches and for
// machines without a display.
//
//   sheetwork --print [--pdf OUT.pdf] [--paper A4|A5|B5|B6] [--layout 1|2]
//             [--no-answers] [--red] [--reading] [--face NAME] [--shuffle] FILE...
//
// Each FILE is loaded in its own folder (its print buffer written there, as
// a click would), shuffled when asked, and printed by the same print job as
// the window's, with a dialog that answers OK, one copy, portrait.
//
// Arguments are argv as given, the program name first. runCommandLine needs
// no QApplication: when no Qt application object exists it makes its own
// QGuiApplication (on the "offscreen" platform unless QT_QPA_PLATFORM says
// otherwise, so no display is needed); an existing QGuiApplication or
// QApplication is used as it is. Call it before any window is created.
//
// A run to a PDF file needs nothing of the print system (CUPS, Qt's printer
// support); a run to the default printer asks for it through the loader it
// is given, and only then.

#include "platform/print_dialog/print_dialog.h"
#include "platform/printer_page/printer_page.h"
#include "platform/result/result.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace printing {

// The print system's printers, as a run to the default printer needs them.
class Printers {
public:
    virtual ~Printers() = default;
    // The default printer, or why there is none; never hangs.
    virtual platform::DefaultPrinter lookUpDefault() = 0;
    // The default printer's page, and the dialog that answers for it
    // unattended (it sets the page size on that page's printer).
    struct Opened {
        std::unique_ptr<platform::PrinterPage> page;
        std::unique_ptr<platform::PrintDialog> dialog;
    };
    virtual Opened openDefault() = 0;
};

// The printers, or why they cannot be had (a whole sentence in Japanese).
using PrintersLoader = std::function<platform::Result<std::unique_ptr<Printers>, QString>()>;

// Any option of the command line (--print, --help, --pdf, ...): the run is
// served here, without a window; options without --print are a usage error.
bool isCommandLineRequest(const QStringList& arguments);
// Runs the request; returns the process exit status: 0 when every file was
// printed, 1 when something failed (nothing of a PDF is written then), 2 for
// a wrong command line (a face not installed included). Messages go to stderr, the help to stdout.
// loadPrinters is called at most once, and only for a run to the printer.
int runCommandLine(const QStringList& arguments, const PrintersLoader& loadPrinters);

}  // namespace printing
