/*
 * Answers OK with one copy, portrait, after handing any given setter the preselected page size.
 */
#include "unattended_print_dialog.h"

namespace platform {

std::optional<PrintDialogChoice> UnattendedPrintDialog::show(QWidget*, int, const QPageSize& preselected)
{
    if (setPageSize_)
        setPageSize_(preselected);
    return PrintDialogChoice{1, Orientation::Portrait};
}

}  // namespace platform
