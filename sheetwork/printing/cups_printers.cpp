/*
 * Supplies command-line printing with printers through Qt. The default printer is looked up by the
 * platform call. Opening it pairs a Qt printer page with an unattended dialog whose paper-size
 * callback sets the page size on that page's own printer.
 */
#include "cups_printers.h"

#include "platform/print_dialog/unattended_print_dialog.h"
#include "platform/printer_page/qt_printer_page.h"

#include <QPrinter>

namespace printing {
namespace {

class CupsPrinters final : public Printers {
public:
    platform::DefaultPrinter lookUpDefault() override { return platform::lookUpDefaultPrinter(); }

    Opened openDefault() override
    {
        std::unique_ptr<platform::QtPrinterPage> page = platform::QtPrinterPage::forPrinter();
        // Told the paper as the teacher's dialog would tell it.
        auto dialog = std::make_unique<platform::UnattendedPrintDialog>(
            [printer = page.get()](const QPageSize& size) { printer->printer().setPageSize(size); });
        // The dialog's callback holds a raw pointer to the page, so whoever takes Opened must keep
        // page alive for as long as dialog may be shown.
        return {std::move(page), std::move(dialog)};
    }
};

}  // namespace

std::unique_ptr<Printers> cupsPrinters()
{
    return std::make_unique<CupsPrinters>();
}

}  // namespace printing
