#pragma once
// Paints ended documents into a PDF, one page per document, and writes a
// PDF file so that it appears whole or not at all.

#include "page_document.h"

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

// Writes the PDF into a new file beside path and renames it over path;
// throws PrinterPageError and leaves any earlier file untouched on failure.
// A path that is a link, a folder or a device is refused; nothing is ever
// written through a link.
void writePdfFile(const QString& path, const std::vector<const PageDocument*>& documents, const QPageLayout& layout,
                  PrintedTextPainter& textPainter, const QString& title);

}  // namespace platform
