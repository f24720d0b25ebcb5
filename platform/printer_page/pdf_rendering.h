#pragma once
// Paints ended documents into a PDF, one page per document, and writes a
// PDF file so that it appears whole or not at all.

#include "page_document.h"
#include "printer_page.h"

#include <QByteArray>
#include <QIODevice>
#include <QPageLayout>
#include <QString>
#include <vector>

namespace platform {

class PrintedTextPainter;

// Millimetres count from the top-left corner of the layout's margins, the
// printable area. The PDF's fonts are finished (pdf_fonts.h) before it is
// written. Throws PrinterPageError when Qt cannot paint.
void renderPdf(QIODevice& output, const std::vector<const PageDocument*>& documents, const QPageLayout& layout,
               PrintedTextPainter& textPainter, const QString& title);
QByteArray renderPdf(const std::vector<const PageDocument*>& documents, const QPageLayout& layout,
                     PrintedTextPainter& textPainter, const QString& title);

// The documents as renderPdf() takes them.
std::vector<const PageDocument*> documentPointers(const std::vector<PageDocument>& documents);

// What no device can print (no copies, a text without a size, a line
// without a width) is refused with PrinterPageError before anything of the
// job is sent or painted.
void checkPrintable(const std::vector<PageDocument>& documents, const JobSettings& job);

// The title and creator of the PDFs of a run, and the title of its CUPS
// jobs: the application's name.
QString pdfTitle();

// Writes the PDF into a new file beside path and renames it over path;
// throws PrinterPageError and leaves any earlier file untouched on failure.
// A path that is a link, a folder or a device is refused; nothing is ever
// written through a link.
void writePdfFile(const QString& path, const std::vector<const PageDocument*>& documents, const QPageLayout& layout,
                  PrintedTextPainter& textPainter, const QString& title);

}  // namespace platform
