#pragma once
// Reads a PDF back the way a teacher's viewer would: its text lines and words
// with their places (pdftotext -bbox-layout) and its pages as pixels
// (pdftoppm). Every length is in millimetres from the page's top-left corner.
// The PDF the queue kitpdf (cups-pdf) printed is found by its job id.

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace readback {

// A poppler tool's standard output; empty when it fails.
QByteArray run(const QString& program, const QStringList& arguments);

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

// Every page, grey, whole; none when poppler fails.
std::vector<QImage> pageImages(const QString& pdfPath, double dpi);

// Page number counts from 1; only the region asked for is drawn.
Raster rasterize(const QString& pdfPath, int page, int dpi, const QRectF& regionMm);

// The bounding box of ink darker than the threshold inside a region given
// in millimetres, in millimetres; empty when there is none.
QRectF inkBox(const Raster& raster, const QRectF& regionMm, int threshold = 128);

// ---- words and whole pages -------------------------------------------------

struct Word {
    int page;  // from 1
    double x, y;  // top-left, mm
    QString text;
};

std::vector<Word> words(const QString& pdf);

// The words of one printed line: starting within tolerance of (x, y) and
// running on along y before xLimit, joined in order of x. Spaces split words,
// so they are not part of the result.
std::optional<QString> lineAt(const std::vector<Word>& all, int page, double x, double y, double xLimit,
                              double tolerance = 0.3);

// A whole grey page, rendered at 300 dpi unless told.
class PageRaster {
public:
    static constexpr int kDpi = 300;

    PageRaster(const QString& pdf, int page, int dpi = kDpi);

    bool valid() const { return width_ > 0 && pixels_.size() >= qsizetype(width_) * height_; }

    // Centre (mm) of the dark pixels in the column at x between y0 and y1;
    // empty when the column is white there.
    std::optional<double> darkCentreInColumn(double xMm, double y0Mm, double y1Mm) const;

    // Centres (mm) of the solid straight lines running along x (Qt::Horizontal,
    // centres in y) or along y: rows or columns holding one unbroken run of
    // dark pixels at least minRunMm long, neighbours merged into one line.
    // Text never makes such runs, so the frame is found whether or not a
    // renderer kept the text.
    std::vector<double> lineCentres(Qt::Orientation along, double minRunMm = 15) const;

private:
    int longestRun(Qt::Orientation along, int index, int length) const;
    int toPixel(double mm) const { return static_cast<int>(mm / 25.4 * dpi_); }
    bool dark(int x, int y) const;

    int dpi_;
    int width_ = 0, height_ = 0;
    QByteArray pixels_;
};

// ---- what the printer printed ------------------------------------------------

// The PDF cups-pdf made of a job, once it is there (at most ten seconds);
// empty when none came.
QString spooledPdfOf(int jobId);

// A test takes its own files out of the spool folder again.
void removeSpooledPdfOf(int jobId);

}  // namespace readback
