#pragma once
// The printer dialog of a run without a window (command-line printing):
// nothing is shown; it answers OK with one copy, portrait, and tells the
// device the preselected page size as the teacher's dialog would (a printer
// page's printer; a PDF file page has its size already and is told nothing).

#include "print_dialog.h"

#include <functional>
#include <utility>

namespace platform {

class UnattendedPrintDialog final : public PrintDialog {
public:
    using PageSizeSetter = std::function<void(const QPageSize&)>;
    explicit UnattendedPrintDialog(PageSizeSetter setPageSize = {})
        : setPageSize_(std::move(setPageSize))
    {
    }
    std::optional<PrintDialogChoice> show(QWidget* parent, int flags, const QPageSize& preselected) override;

private:
    PageSizeSetter setPageSize_;
};

}  // namespace platform
