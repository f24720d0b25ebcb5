#include "unattended_print_dialog.h"

#include "platform/printer_page/qt_printer_page.h"

#include <QPrinter>

namespace platform {

std::optional<PrintDialogChoice> UnattendedPrintDialog::show(QWidget*, int, const QPageSize& preselected)
{
    // A PDF file has its page size from the start, and no printer to tell.
    if (!page_.writesPdfFile())
        page_.printer().setPageSize(preselected);
    return PrintDialogChoice{1, Orientation::Portrait};
}

}  // namespace platform
