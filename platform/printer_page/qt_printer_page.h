#pragma once
// The printer page on a real device: a CUPS queue (a PDF file is a
// PdfFilePage, pdf_file_page.h).
//
// Printer: each document is rendered once to a temporary PDF and submitted
// to CUPS with copies and collation as job options; a job CUPS refuses is a
// failure. Only a printer page makes a QPrinter, for the printer dialog.
//
// Millimetres count from the top-left corner of the printable area, inside
// the margins of the printer's page layout.

#include "printer_page.h"

#include <QPageSize>
#include <memory>

class QPrinter;

namespace platform {

class QtPrinterPage final : public PrinterPage {
public:
    // The CUPS default printer (or the named queue).
    static std::unique_ptr<QtPrinterPage> forPrinter(const QString& queueName = {});
    ~QtPrinterPage() override;

    // For the printer dialog layer: the QPrinter the next job
    // uses. Its printer name, page size and collation are honoured; copies
    // and orientation come from the job. The dialog may switch it to PDF
    // output (outputFileName): then the documents of the job are written
    // into that file.
    QPrinter& printer();

    // The CUPS job id of the last document sent, 0 before any.
    int lastJobId() const;

    void print(const std::vector<PageDocument>& documents, const JobSettings& job) override;
    QString deviceName() const override;
    // Looked up on a thread of its own, within the time limits of every
    // request to CUPS; the page waits for it when it goes.
    QFuture<QString> deviceNameLater() const override;
    QString waitingNotice() const override;

private:
    struct State;
    explicit QtPrinterPage(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The CUPS default printer's name, empty when there is none; never hangs.
QString defaultPrinterName();

// The default printer as CUPS names it within a few seconds, or why there
// is none (printer_page.h).
DefaultPrinter lookUpDefaultPrinter();

// Qt's printer support asks CUPS without a time limit whenever a QPrinter
// or its dialog is made. Asked first, so a stuck scheduler is told within
// a few seconds: throws PrinterPageError (kPrintServerSilent) when it does
// not answer; no scheduler at all is fine (Qt then offers a PDF file).
void checkPrintServerAnswers();

}  // namespace platform
