#pragma once
// The printer dialog a teacher sees: Qt's own print dialog over the QPrinter
// of the printer page, so the printer, the PDF-file entry, copies and
// collation chosen there are what the next document uses.
//
// Flags: no selection (4) turns the selection range off; copies and
// collation kept by the printer (0x40000) leaves both in the QPrinter, whose
// job options CUPS acts on; hide print-to-file (0x100000) hides a raw
// printer-file output, which Qt's dialog does not have, so its "PDF file"
// entry stays: that is how a teacher without a printer gets a sheet.
// Needs a QApplication (widgets).

#include "print_dialog.h"

#include <QAbstractPrintDialog>

namespace platform {

class QtPrinterPage;

// Qt's dialog options that carry out the print job's dialog flags.
QAbstractPrintDialog::PrintDialogOptions printDialogOptionsFor(int flags);

class QtPrintDialog final : public PrintDialog {
public:
    explicit QtPrintDialog(QtPrinterPage& page)
        : page_(page)
    {
    }
    std::optional<PrintDialogChoice> show(QWidget* parent, int flags, const QPageSize& preselected) override;

private:
    QtPrinterPage& page_;
};

}  // namespace platform
