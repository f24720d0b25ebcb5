#include "qt_print_dialog.h"

#include "../printer_page/qt_printer_page.h"

#include <QPrintDialog>
#include <QPrinter>

namespace platform {

namespace {

constexpr int kNoSelection = 0x4;

}  // namespace

QAbstractPrintDialog::PrintDialogOptions printDialogOptionsFor(int flags)
{
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile
                                                       | QAbstractPrintDialog::PrintPageRange
                                                       | QAbstractPrintDialog::PrintCollateCopies
                                                       | QAbstractPrintDialog::PrintShowPageSize;
    if (!(flags & kNoSelection))
        options |= QAbstractPrintDialog::PrintSelection;
    return options;
}

std::optional<PrintDialogChoice> QtPrintDialog::show(QWidget* parent, int flags, const QPageSize& preselected)
{
    QPrinter& printer = page_.printer();
    printer.setPageSize(preselected);

    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(printDialogOptionsFor(flags));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    PrintDialogChoice choice;
    choice.copies = printer.copyCount();
    choice.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                                      : Orientation::Portrait;
    return choice;
}

}  // namespace platform
