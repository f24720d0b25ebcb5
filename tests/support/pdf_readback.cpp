/*
 * Reads PDFs back by running poppler's pdftotext and pdftoppm as child processes and parsing what
 * they write. pdftotext's bounding-box XML becomes pages of lines (readPages) or a flat list of
 * words (words). pdftoppm's grey images become cropped Rasters, whole QImages or PageRasters.
 * Point coordinates become millimetres through kMmPerPoint, and pixels become millimetres through
 * dpi over 25.4. Every tool goes through execute: run returns empty output on failure, while
 * runOrThrow throws.
 */
#include "pdf_readback.h"

#include "tests/support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtMath>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace readback {
namespace {

// An inch is 72 points and 25.4 mm, so one point is about 0.3528 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

// Where scripts/cups-queues.sh has cups-pdf put what it prints.
const QString kSpoolFolder = QStringLiteral("/var/spool/cups-pdf/kit");

QStringList spooledNamesOf(int jobId)
{
    // Only regular files are matched; anything cups-pdf puts before "job_<id>.pdf" is accepted.
    return QDir(kSpoolFolder).entryList({"*job_" + QString::number(jobId) + ".pdf"}, QDir::Files);
}

struct Finished {
    bool ok;
    QByteArray output, errors;
};

Finished execute(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // ok needs the tool to finish within a minute, exit normally and return 0; its output and
    // errors are read whether or not it did.
    const bool ok =
        process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {ok, process.readAllStandardOutput(), process.readAllStandardError()};
}

// For the readings that cannot go on without the tool's output.
QByteArray runOrThrow(const QString& program, const QStringList& arguments)
{
    Finished finished = execute(program, arguments);
    if (!finished.ok)
        throw std::runtime_error((program + " failed: " + finished.errors).toStdString());
    return finished.output;
}

double attribute(const QXmlStreamReader& xml, const char* name)
{
    // A missing or non-numeric attribute reads as 0, so it comes out as 0 mm.
    return xml.attributes().value(QLatin1String(name)).toDouble() * kMmPerPoint;
}

QRectF boxOf(const QXmlStreamReader& xml)
{
    return QRectF(QPointF(attribute(xml, "xMin"), attribute(xml, "yMin")),
                  QPointF(attribute(xml, "xMax"), attribute(xml, "yMax")));
}

}  // namespace

QByteArray run(const QString& program, const QStringList& arguments)
{
    Finished finished = execute(program, arguments);
    return finished.ok ? finished.output : QByteArray();
}

std::vector<Page> readPages(const QString& pdfPath)
{
    QXmlStreamReader xml(runOrThrow("pdftotext", {"-bbox-layout", pdfPath, "-"}));
    std::vector<Page> pages;
    QStringList words;
    while (!xml.atEnd()) {
        xml.readNext();
        // A line is added to the most recent page, so pdftotext must open a page element before
        // any of its lines.
        if (xml.isStartElement() && xml.name() == u"page") {
            pages.push_back(Page{QSizeF(attribute(xml, "width"), attribute(xml, "height")), {}});
        } else if (xml.isStartElement() && xml.name() == u"line") {
            pages.back().lines.push_back(TextLine{{}, boxOf(xml)});
            // words gathers one line's word texts: it is cleared when the line opens and joined
            // with spaces when it closes.
            words.clear();
        } else if (xml.isStartElement() && xml.name() == u"word") {
            // readElementText consumes the word's end element, so the loop never sees a closing
            // word.
            words.append(xml.readElementText());
        } else if (xml.isEndElement() && xml.name() == u"line") {
            pages.back().lines.back().text = words.join(u' ');
        }
    }
    if (xml.hasError())
        throw std::runtime_error(xml.errorString().toStdString());
    return pages;
}

QRect Raster::pixelsOf(const QRectF& regionMm) const
{
    // Moves the region into image coordinates. At 254 dpi (10 px/mm) with origin (20,30) mm, the
    // region (25,35)-(30,40) mm becomes (5,5)-(10,10) mm, which is pixels 50 to 99 both ways. The
    // right and bottom edges lose one because QRect is inclusive.
    const QRectF mm = regionMm.translated(-originMm);
    return QRect(QPoint(qRound(mm.left() * pixelsPerMm()), qRound(mm.top() * pixelsPerMm())),
                 QPoint(qRound(mm.right() * pixelsPerMm()) - 1, qRound(mm.bottom() * pixelsPerMm()) - 1))
        .intersected(image.rect());
}

std::vector<QImage> pageImages(const QString& pdfPath, double dpi)
{
    QTemporaryDir dir;
    // The temporary folder and its files are removed when the function returns, after the images
    // have been loaded into memory.
    if (!execute("pdftoppm", {"-r", QString::number(dpi), "-gray", pdfPath, dir.filePath("page")}).ok)
        return {};
    std::vector<QImage> pages;
    // pdftoppm pads the page numbers, so the names sort in page order.
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_Grayscale8));
    return pages;
}

Raster rasterize(const QString& pdfPath, int page, int dpi, const QRectF& regionMm)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath("page");
    // Pixels per millimetre, for example 300/25.4, about 11.81.
    const double px = dpi / 25.4;
    // Rounds outward (floor, then ceil) so the asked region lies wholly inside the crop. At 300
    // dpi a left edge of 10 mm is 118.1 px and starts at pixel 118.
    const QRect crop(QPoint(qFloor(regionMm.left() * px), qFloor(regionMm.top() * px)),
                     QPoint(qCeil(regionMm.right() * px), qCeil(regionMm.bottom() * px)));
    runOrThrow("pdftoppm",
               {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page), "-x",
                QString::number(crop.x()), "-y", QString::number(crop.y()), "-W", QString::number(crop.width()), "-H",
                QString::number(crop.height()), "-gray", "-png", "-singlefile", pdfPath, stem});
    QImage image(stem + ".png");
    if (image.isNull())
        throw std::runtime_error("pdftoppm wrote no image");
    // originMm is the crop's floored corner back in mm, so it can sit a little before the region
    // that was asked for.
    return Raster{image.convertToFormat(QImage::Format_Grayscale8), dpi, QPointF(crop.x() / px, crop.y() / px)};
}

QRectF inkBox(const Raster& raster, const QRectF& regionMm, int threshold)
{
    const QRect region = raster.pixelsOf(regionMm);
    // right stays -1 when no pixel is darker than the threshold, which is the empty case tested
    // below.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const uchar* row = raster.image.constScanLine(y);
        for (int x = region.left(); x <= region.right(); ++x) {
            if (row[x] < threshold) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    const double px = raster.pixelsPerMm();
    // Adding 1 to right and bottom makes the box cover the last dark pixel's full width and
    // height.
    return QRectF(QPointF(left / px, top / px), QPointF((right + 1) / px, (bottom + 1) / px))
        .translated(raster.originMm);
}

// ---- words and whole pages -------------------------------------------------

std::vector<Word> words(const QString& pdf)
{
    std::vector<Word> found;
    // Uses run, not runOrThrow: when pdftotext fails the reader gets empty input and the list
    // comes back empty.
    QXmlStreamReader xml(run("pdftotext", {"-bbox-layout", pdf, "-"}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page"))
            ++page;
        else if (xml.name() == QLatin1String("word")) {
            const auto attributes = xml.attributes();
            const double x = attributes.value("xMin").toDouble() * kMmPerPoint;
            const double y = attributes.value("yMin").toDouble() * kMmPerPoint;
            found.push_back({page, x, y, xml.readElementText()});
        }
    }
    return found;
}

std::optional<QString> lineAt(const std::vector<Word>& all, int page, double x, double y, double xLimit,
                              double tolerance)
{
    std::vector<Word> inLine;
    for (const Word& word : all)
        if (word.page == page && std::abs(word.y - y) <= tolerance && word.x >= x - tolerance && word.x < xLimit)
            inLine.push_back(word);
    if (inLine.empty())
        return std::nullopt;
    std::sort(inLine.begin(), inLine.end(), [](const Word& a, const Word& b) { return a.x < b.x; });
    // After sorting, the leftmost word must begin within tolerance of x, or no line starts there.
    if (std::abs(inLine.front().x - x) > tolerance)
        return std::nullopt;
    QString text;
    for (const Word& word : inLine)
        text += word.text;
    return text;
}

PageRaster::PageRaster(const QString& pdf, int page, int dpi)
    : dpi_(dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    // A failed render leaves no file, so the open below fails, width_ stays 0 and valid() is
    // false.
    run("pdftoppm",
        {"-r", QString::number(dpi_), "-gray", "-f", QString::number(page), "-l", QString::number(page), "-singlefile",
         pdf, prefix});
    QFile file(prefix + ".pgm");
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // P5 <width> <height> <max> then one byte per pixel.
    QList<QByteArray> header;
    qsizetype at = 0;
    // Reads the four whitespace-separated header tokens: the magic, width, height and maximum
    // value.
    while (header.size() < 4 && at < bytes.size()) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        const qsizetype start = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        header << bytes.mid(start, at - start);
    }
    if (header.size() < 4 || header[0] != "P5")
        return;
    width_ = header[1].toInt();
    height_ = header[2].toInt();
    // at stops on the single whitespace that follows the maximum value, and +1 steps past it to
    // the pixel bytes.
    pixels_ = bytes.mid(at + 1);
}

std::optional<double> PageRaster::darkCentreInColumn(double xMm, double y0Mm, double y1Mm) const
{
    // Columns and rows outside the image read as not dark, so the range needs no clipping.
    const int column = toPixel(xMm);
    double sum = 0;
    int count = 0;
    for (int row = toPixel(y0Mm); row <= toPixel(y1Mm); ++row)
        if (dark(column, row)) {
            // Adding 0.5 uses each pixel's centre. If rows 10 and 11 are dark the mean is 11.0 px,
            // which at 300 dpi is 11×25.4/300, about 0.93 mm.
            sum += row + 0.5;
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    return sum / count * 25.4 / dpi_;
}

std::vector<double> PageRaster::lineCentres(Qt::Orientation along, double minRunMm) const
{
    const int lines = along == Qt::Horizontal ? height_ : width_;
    const int length = along == Qt::Horizontal ? width_ : height_;
    // Truncated: 15 mm at 300 dpi gives 177 px.
    const int minRun = static_cast<int>(minRunMm / 25.4 * dpi_);
    std::vector<double> centres;
    double sum = 0;
    int count = 0;
    // The loop runs one past the last index so a line touching the image's far edge is still
    // flushed into centres.
    for (int i = 0; i <= lines; ++i) {
        if (i < lines && longestRun(along, i, length) >= minRun) {
            sum += i + 0.5;
            ++count;
            continue;
        }
        // Neighbouring qualifying rows or columns form one line, whose centre is the mean of their
        // pixel centres.
        if (count > 0)
            centres.push_back(sum / count * 25.4 / dpi_);
        sum = 0;
        count = 0;
    }
    return centres;
}

int PageRaster::longestRun(Qt::Orientation along, int index, int length) const
{
    int longest = 0, run = 0;
    for (int j = 0; j < length; ++j) {
        const bool isDark = along == Qt::Horizontal ? dark(j, index) : dark(index, j);
        // A light pixel resets the run, so only unbroken dark stretches count.
        run = isDark ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

bool PageRaster::dark(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    // Pixels are stored row by row, one byte each; a value below 160 counts as dark.
    return static_cast<unsigned char>(pixels_[qsizetype(y) * width_ + x]) < 160;
}

// ---- what the printer printed ------------------------------------------------

QString spooledPdfOf(int jobId)
{
    QString found;
    // Checks every 200 ms for up to 10 s and takes the first name that matches.
    kit_test::waitUntil(
        [&] {
            const QStringList names = spooledNamesOf(jobId);
            if (!names.isEmpty())
                found = QDir(kSpoolFolder).filePath(names.first());
            return !found.isEmpty();
        },
        10000, 200);
    return found;
}

void removeSpooledPdfOf(int jobId)
{
    for (const QString& name : spooledNamesOf(jobId))
        QFile::remove(QDir(kSpoolFolder).filePath(name));
}

}  // namespace readback
