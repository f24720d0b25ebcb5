/*
 * Gathers the documents of every print call into one run and writes them as a single PDF file at
 * commit; print only checks and stores them. The orientation of the latest print call lays out
 * every page of the run.
 */
#include "pdf_file_page.h"

#include "page_document.h"
#include "pdf_rendering.h"
#include "printed_text.h"

#include <vector>

namespace platform {

struct PdfFilePage::State {
    QString path;
    QPageSize pageSize;
    Orientation orientation = Orientation::Portrait;
    std::vector<PageDocument> printed;  // every document of the run
    PrintedTextPainter textPainter;

    QPageLayout layout() const
    {
        return QPageLayout(pageSize,
                           orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    }
};

PdfFilePage::PdfFilePage(QString path, QPageSize pageSize)
    : state_(std::make_unique<State>())
{
    state_->path = std::move(path);
    state_->pageSize = std::move(pageSize);
}

PdfFilePage::~PdfFilePage() = default;

void PdfFilePage::commit()
{
    // An empty run throws instead of writing a file with no pages.
    if (state_->printed.empty())
        throw PrinterPageError("PDF に書く文書がありません");
    writePdfFile(state_->path, documentPointers(state_->printed), state_->layout(), state_->textPainter, pdfTitle());
    // Cleared only after the write returns, so a commit that throws keeps the run for another try.
    state_->printed.clear();
}

void PdfFilePage::print(const std::vector<PageDocument>& documents, const JobSettings& job)
{
    checkPrintable(documents, job);
    state_->orientation = job.orientation;
    state_->printed.insert(state_->printed.end(), documents.begin(), documents.end());
}

QString PdfFilePage::deviceName() const
{
    return state_->path;
}

}  // namespace platform
