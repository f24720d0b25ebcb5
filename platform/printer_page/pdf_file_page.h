#pragma once
// The printer page of one PDF file: every document of the run goes into the
// file, each starting on a new page, written by QPdfWriter; the file
// appears only when commit() succeeds. Needs neither CUPS nor Qt's printer
// support, so a run that only writes PDF files loads neither.
//
// Millimetres count from the top-left corner of the page: a PDF page has no
// margins.

#include "printer_page.h"

#include <QPageSize>
#include <memory>

namespace platform {

class PdfFilePage final : public PrinterPage {
public:
    PdfFilePage(QString path, QPageSize pageSize);
    ~PdfFilePage() override;
    PdfFilePage(const PdfFilePage&) = delete;
    PdfFilePage& operator=(const PdfFilePage&) = delete;

    // Writes the file of every document printed; throws PrinterPageError on
    // failure. Nothing is written without it.
    void commit();

    void print(const std::vector<PageDocument>& documents, const JobSettings& job) override;
    // The file's path.
    QString deviceName() const override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
