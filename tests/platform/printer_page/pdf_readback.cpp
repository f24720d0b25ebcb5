/*
 * Reads a PDF back through poppler's command-line tools, each run as a child process. readPages
 * parses pdftotext's bounding-box XML into pages of text lines. rasterize has pdftoppm draw only a
 * cropped region in grey. inkBox finds the dark pixels inside a millimetre region of that raster.
 * Points and pixels are turned into millimetres, and Raster's origin ties the cropped image back
 * to page positions. A tool that fails, times out or leaves no output throws std::runtime_error.
 */
#include "pdf_readback.h"

#include <QProcess>
#include <QtMath>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <stdexcept>

namespace readback {
namespace {

// One point is 1/72 inch, so this is 25.4 / 72, about 0.3528 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout after 60 seconds, a crash or a non-zero exit all throw, and the tool's error
    // output goes into the message.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + process.readAllStandardError()).toStdString());
    return process.readAllStandardOutput();
}

double attribute(const QXmlStreamReader& xml, const char* name)
{
    // A missing attribute reads as 0.
    return xml.attributes().value(QLatin1String(name)).toDouble() * kMmPerPoint;
}

QRectF boxOf(const QXmlStreamReader& xml)
{
    return QRectF(QPointF(attribute(xml, "xMin"), attribute(xml, "yMin")),
                  QPointF(attribute(xml, "xMax"), attribute(xml, "yMax")));
}

}  // namespace

std::vector<Page> readPages(const QString& pdfPath)
{
    QXmlStreamReader xml(run("pdftotext", {"-bbox-layout", pdfPath, "-"}));
    std::vector<Page> pages;
    QStringList words;
    while (!xml.atEnd()) {
        xml.readNext();
        // Elements arrive in document order: a page, its lines, and each line's words. The start
        // of a line clears the collected words, and its end joins them into that line's text.
        // pages.back() relies on a page element coming first.
        if (xml.isStartElement() && xml.name() == u"page") {
            pages.push_back(Page{QSizeF(attribute(xml, "width"), attribute(xml, "height")), {}});
        } else if (xml.isStartElement() && xml.name() == u"line") {
            pages.back().lines.push_back(TextLine{{}, boxOf(xml)});
            words.clear();
        } else if (xml.isStartElement() && xml.name() == u"word") {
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
    // Right and bottom are inclusive, hence the -1. For example, at 300 dpi (about 11.81 px/mm), a
    // 10 mm wide region starting at the origin gives 10 × 11.81 = 118.1, rounded to 118, so the
    // pixels run from 0 to 117. The result is clipped to the image.
    const QRectF mm = regionMm.translated(-originMm);
    return QRect(QPoint(qRound(mm.left() * pixelsPerMm()), qRound(mm.top() * pixelsPerMm())),
                 QPoint(qRound(mm.right() * pixelsPerMm()) - 1, qRound(mm.bottom() * pixelsPerMm()) - 1))
        .intersected(image.rect());
}

Raster rasterize(const QString& pdfPath, int page, int dpi, const QRectF& regionMm)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath("page");
    const double px = dpi / 25.4;
    // Floor on the start and ceiling on the end make the crop cover the whole region. At 300 dpi,
    // a left edge at 10 mm gives 118.11, which becomes pixel 118.
    const QRect crop(QPoint(qFloor(regionMm.left() * px), qFloor(regionMm.top() * px)),
                     QPoint(qCeil(regionMm.right() * px), qCeil(regionMm.bottom() * px)));
    run("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                     "-x", QString::number(crop.x()), "-y", QString::number(crop.y()), "-W",
                     QString::number(crop.width()), "-H", QString::number(crop.height()), "-gray", "-png",
                     "-singlefile", pdfPath, stem});
    QImage image(stem + ".png");
    if (image.isNull())
        throw std::runtime_error("pdftoppm wrote no image");
    // Storing the crop's corner in millimetres lets pixelsOf and inkBox undo the crop.
    return Raster{image.convertToFormat(QImage::Format_Grayscale8), dpi, QPointF(crop.x() / px, crop.y() / px)};
}

QRectF inkBox(const Raster& raster, const QRectF& regionMm, int threshold)
{
    const QRect region = raster.pixelsOf(regionMm);
    // These are sentinels: right stays -1 when no pixel is darker than the threshold.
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
    // Adding 1 to right and bottom makes the box cover the last inked pixel in full before the
    // crop origin is added back.
    return QRectF(QPointF(left / px, top / px), QPointF((right + 1) / px, (bottom + 1) / px)).translated(raster.originMm);
}

}  // namespace readback
