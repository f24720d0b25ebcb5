#include "pdf_rendering.h"

#include "platform/regular_files/regular_files.h"
#include "platform/regular_files/replacement_device.h"

#include "pdf_fonts.h"
#include "printed_text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace platform {
namespace {

// A printer dot is 1/300 inch on every device: a dot at 1200 dpi would
// vanish on paper.
constexpr double kDotsPerInch = 300.0;
// Dotted lines: dots of two printer dots with gaps twice as long, long
// enough to survive a 300 dpi printer and still read as dots.
constexpr double kDotLengthInDots = 2.0;

double millimetresToPixels(float mm, double dpi)
{
    return mm * dpi / 25.4;
}

QPen penFor(const LineMark& line, double dpi)
{
    const double dot = dpi / kDotsPerInch;
    const double width = std::max(1, line.pen.dots) * dot;
    QPen pen(QColor(line.colour), width);
    if (line.pen.style == DrawStyle::Dotted) {
        const double on = std::max(kDotLengthInDots * dot, width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setDashPattern({on / width, 2 * on / width});
    } else {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

void paintLine(QPainter& painter, const LineMark& line, double dpi)
{
    const QPointF from(millimetresToPixels(line.x1Mm, dpi), millimetresToPixels(line.y1Mm, dpi));
    const QPointF to(millimetresToPixels(line.x2Mm, dpi), millimetresToPixels(line.y2Mm, dpi));
    painter.setPen(penFor(line, dpi));
    painter.setBrush(Qt::NoBrush);
    if (line.mode == LineMode::Box)
        painter.drawRect(QRectF(from, to).normalized());
    else
        painter.drawLine(from, to);
}

void paintDocument(QPainter& painter, const PageDocument& document, PrintedTextPainter& textPainter, double dpi)
{
    for (const PageMark& mark : document.marks) {
        if (const auto* text = std::get_if<TextMark>(&mark))
            textPainter.paint(painter, *text, dpi);
        else
            paintLine(painter, std::get<LineMark>(mark), dpi);
    }
}

// The pages as Qt writes them, before their fonts are finished.
QByteArray paintPdf(const std::vector<const PageDocument*>& documents, const QPageLayout& layout,
                    PrintedTextPainter& textPainter, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(title);
    if (!writer.setPageLayout(layout))
        throw PrinterPageError("用紙の設定を使えません");
    const double dpi = writer.resolution();

    QPainter painter;
    if (!painter.begin(&writer))
        throw PrinterPageError("印刷の準備ができません");
    // Every glyph of the run goes into the fonts before the first page.
    for (const PageDocument* document : documents)
        for (const PageMark& mark : document->marks)
            if (const auto* text = std::get_if<TextMark>(&mark))
                textPainter.prepare(painter, *text, dpi);
    textPainter.embedDrawingFonts();
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (i > 0 && !writer.newPage())
            throw PrinterPageError("新しいページを始められません");
        paintDocument(painter, *documents[i], textPainter, dpi);
    }
    if (!painter.end())
        throw PrinterPageError("印刷データを作れません");
    return bytes;
}

}  // namespace

void checkPrintable(const std::vector<PageDocument>& documents, const JobSettings& job)
{
    if (job.copies < 1)
        throw PrinterPageError("部数が正しくありません");
    for (const PageDocument& document : documents) {
        for (const PageMark& mark : document.marks) {
            if (const auto* text = std::get_if<TextMark>(&mark); text && !(text->style.points > 0))
                throw PrinterPageError("文字の大きさが正しくありません");
            if (const auto* line = std::get_if<LineMark>(&mark); line && line->pen.dots < 1)
                throw PrinterPageError("線の太さが正しくありません");
        }
    }
}

std::vector<const PageDocument*> documentPointers(const std::vector<PageDocument>& documents)
{
    std::vector<const PageDocument*> pointers;
    for (const PageDocument& document : documents)
        pointers.push_back(&document);
    return pointers;
}

QString pdfTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("sheetwork") : name;
}

QByteArray renderPdf(const std::vector<const PageDocument*>& documents, const QPageLayout& layout,
                     PrintedTextPainter& textPainter, const QString& title)
{
    const QByteArray painted = paintPdf(documents, layout, textPainter, title);
    return finishFonts(painted, textPainter.drawingFontTexts());
}

void renderPdf(QIODevice& output, const std::vector<const PageDocument*>& documents, const QPageLayout& layout,
               PrintedTextPainter& textPainter, const QString& title)
{
    // A device that fails a write answers for it when it is committed.
    output.write(renderPdf(documents, layout, textPainter, title));
}

void writePdfFile(const QString& path, const std::vector<const PageDocument*>& documents, const QPageLayout& layout,
                  PrintedTextPainter& textPainter, const QString& title)
{
    auto fail = [&](const FileFailure& failure) {
        throw PrinterPageError(
            QStringLiteral("PDF ファイル「%1」を書き込めません（%2）。").arg(path, failure.reason).toStdString());
    };
    // Told before any painting. Should the path turn into a link after this
    // check, the rename at commit replaces the link and writes nothing
    // through it.
    if (const Status<FileFailure> replaceable = checkReplaceable(path, AtLink::Refuse); !replaceable.ok())
        fail(replaceable.error());
    Result<std::unique_ptr<ReplacementFileDevice>, FileFailure> file = ReplacementFileDevice::create(path);
    if (!file.ok())
        fail(file.error());
    // The finished PDF goes into the file; a painting that throws leaves the
    // file unnamed, and it is removed.
    renderPdf(*file.value(), documents, layout, textPainter, title);
    if (const Status<FileFailure> committed = file.value()->commit(); !committed.ok())
        fail(committed.error());
}

}  // namespace platform
