#include "qt_print_dialog.h"

#include "platform/printer_page/qt_printer_page.h"

#include <QPrintDialog>
#include <QPrinter>

namespace platform {

namespace {

constexpr int kNoSelection = 0x4;

// Qt's dialog for a CUPS queue replaces the printer's page size with the
// queue's default when it is accepted, unless the teacher chose one on its
// Properties page. This remembers whether that page was ever opened (it is
// made on first use), so the preselected size can be put back otherwise.
class PrintDialogKeepingPageSize final : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;
    bool propertiesOpened() const { return propertiesOpened_; }

    void accept() override
    {
        propertiesOpened_ = findChild<QDialog*>() != nullptr;
        QPrintDialog::accept();
    }

private:
    bool propertiesOpened_ = false;
};

}  // namespace

QAbstractPrintDialog::PrintDialogOptions printDialogOptionsFor(int flags)
{
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile
        | QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
        | QAbstractPrintDialog::PrintShowPageSize;
    if (!(flags & kNoSelection))
        options |= QAbstractPrintDialog::PrintSelection;
    return options;
}

std::optional<PrintDialogChoice> QtPrintDialog::show(QWidget* parent, int flags, const QPageSize& preselected)
{
    // Qt's dialog lists the queues without a time limit, each time it opens.
    checkPrintServerAnswers();
    QPrinter& printer = page_.printer();
    printer.setPageSize(preselected);

    PrintDialogKeepingPageSize dialog(&printer, parent);
    dialog.setOptions(printDialogOptionsFor(flags));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    if (!dialog.propertiesOpened())
        printer.setPageSize(preselected);

    PrintDialogChoice choice;
    choice.copies = printer.copyCount();
    choice.orientation =
        printer.pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
    return choice;
}

}  // namespace platform
