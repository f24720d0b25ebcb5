#pragma once
// The printer dialog of a run without a window (command-line printing):
// nothing is shown; it answers OK with one copy, portrait, and sets the
// preselected page size on a printer page's printer as the teacher's dialog
// would (a PDF file page has its size already).

#include "print_dialog.h"

namespace platform {

class QtPrinterPage;

class UnattendedPrintDialog final : public PrintDialog {
public:
    explicit UnattendedPrintDialog(QtPrinterPage& page)
        : page_(page)
    {
    }
    std::optional<PrintDialogChoice> show(QWidget* parent, int flags, const QPageSize& preselected) override;

private:
    QtPrinterPage& page_;
};

}  // namespace platform
