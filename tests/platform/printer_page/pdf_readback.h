#pragma once
// Reads a PDF back the way a teacher's viewer would: its text lines with
// their places (pdftotext -bbox-layout) and its pages as pixels (pdftoppm).
// Every length is in millimetres from the page's top-left corner.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace readback {

struct TextLine {
    QString text;  // the line's words joined by spaces
    QRectF mm;
};

struct Page {
    QSizeF mm;
    std::vector<TextLine> lines;
};

std::vector<Page> readPages(const QString& pdfPath);

// A part of one page in grey pixels.
struct Raster {
    QImage image;
    int dpi = 0;
    QPointF originMm;  // the page position of the image's top-left pixel

    double pixelsPerMm() const { return dpi / 25.4; }
    QRect pixelsOf(const QRectF& regionMm) const;
};

// Page number counts from 1; only the region asked for is drawn.
Raster rasterize(const QString& pdfPath, int page, int dpi, const QRectF& regionMm);

// The bounding box of ink darker than the threshold inside a region given
// in millimetres, in millimetres; empty when there is none.
QRectF inkBox(const Raster& raster, const QRectF& regionMm, int threshold = 128);

}  // namespace readback
