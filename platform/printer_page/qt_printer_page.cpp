#include "qt_printer_page.h"

#include "cups_jobs.h"
#include "page_document.h"
#include "pdf_rendering.h"
#include "printed_text.h"

#include <QCoreApplication>
#include <QPrinter>

#include <optional>
#include <vector>

namespace platform {
namespace {

enum class Target { Printer, PdfFile };

QPageLayout::Orientation qtOrientation(Orientation orientation)
{
    return orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QPageLayout withoutMargins(const QPageLayout& layout)
{
    return QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0));
}

// Positions are measured from the printable area of the device, whose only
// margins are the hardware ones its driver reports (none on a PDF queue),
// never Qt's default page margins: paper matches a PDF of the sheet, and a
// printer with hardware margins moves the sheet by exactly those. The marks
// move here, in millimetres, onto a page without margins: Qt's paint area
// would round the margins to whole points (up to 0.18 mm off).
PageDocument placedOnSheet(PageDocument document, const QPageLayout& layout)
{
    QPageLayout inMillimetres = layout;
    inMillimetres.setUnits(QPageLayout::Millimeter);
    const QMarginsF hardware = inMillimetres.minimumMargins();
    const auto dx = static_cast<float>(hardware.left());
    const auto dy = static_cast<float>(hardware.top());
    for (PageMark& mark : document.marks) {
        if (auto* text = std::get_if<TextMark>(&mark)) {
            text->xMm += dx;
            text->yMm += dy;
            continue;
        }
        auto& line = std::get<LineMark>(mark);
        line.x1Mm += dx;
        line.x2Mm += dx;
        line.y1Mm += dy;
        line.y2Mm += dy;
    }
    return document;
}

QString jobTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("sheetwork") : name;
}

std::vector<const PageDocument*> pointersTo(const std::vector<PageDocument>& documents)
{
    std::vector<const PageDocument*> pointers;
    for (const PageDocument& document : documents)
        pointers.push_back(&document);
    return pointers;
}

}  // namespace

struct QtPrinterPage::State {
    Target target = Target::Printer;
    QString pdfPath;  // PDF file
    QPageSize pdfPageSize;
    QString chosenQueue;  // printer named by the caller, else the default

    TextStyle text;
    float x = 0, y = 0;
    PenStyle pen;
    int copies = 1;
    Orientation orientation = Orientation::Portrait;

    std::optional<PageDocument> open;
    // PDF file: every ended document of the run. Printer with PDF output:
    // the ended documents of the current job.
    std::vector<PageDocument> ended;
    int lastJobId = 0;
    PrintedTextPainter textPainter;

    PageDocument& document()
    {
        if (!open)
            open.emplace();
        return *open;
    }

    // Made on first use: Qt's printer support asks CUPS for the default
    // printer without a time limit, which must not hold up the start of
    // the program when the scheduler is stuck.
    QPrinter& qprinter()
    {
        if (printer)
            return *printer;
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (target == Target::PdfFile) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdfPath);
            printer->setPageLayout(pdfLayout());
        } else if (!chosenQueue.isEmpty()) {
            printer->setPrinterName(chosenQueue);
        }
        printer->setCopyCount(copies);
        printer->setPageOrientation(qtOrientation(orientation));
        return *printer;
    }

    QPrinter* existingPrinter() { return printer.get(); }

    QPageLayout pdfLayout() const
    {
        return QPageLayout(pdfPageSize, qtOrientation(orientation), QMarginsF(0, 0, 0, 0));
    }

private:
    std::unique_ptr<QPrinter> printer;
};

std::unique_ptr<QtPrinterPage> QtPrinterPage::forPrinter(const QString& queueName)
{
    auto state = std::make_unique<State>();
    state->target = Target::Printer;
    state->chosenQueue = queueName;
    return std::unique_ptr<QtPrinterPage>(new QtPrinterPage(std::move(state)));
}

std::unique_ptr<QtPrinterPage> QtPrinterPage::forPdfFile(const QString& path, const QPageSize& pageSize)
{
    auto state = std::make_unique<State>();
    state->target = Target::PdfFile;
    state->pdfPath = path;
    state->pdfPageSize = pageSize;
    return std::unique_ptr<QtPrinterPage>(new QtPrinterPage(std::move(state)));
}

QtPrinterPage::QtPrinterPage(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}
QtPrinterPage::~QtPrinterPage() = default;

QPrinter& QtPrinterPage::printer()
{
    if (state_->target == Target::Printer)
        state_->ended.clear();  // a new job begins with the dialog
    return state_->qprinter();
}

int QtPrinterPage::lastJobId() const
{
    return state_->lastJobId;
}

void QtPrinterPage::commit()
{
    if (state_->target != Target::PdfFile)
        return;
    if (state_->ended.empty())
        throw PrinterPageError("PDF に書く文書がありません");
    writePdfFile(state_->pdfPath, pointersTo(state_->ended), state_->pdfLayout(), state_->textPainter, jobTitle());
    state_->ended.clear();
}

void QtPrinterPage::setScaleMode(int mode)
{
    if (mode != kScaleModeMillimetres)
        throw PrinterPageError("使えない単位です: " + std::to_string(mode));
}

QString QtPrinterPage::fontName() const
{
    return state_->text.faceName;
}
void QtPrinterPage::setFontName(const QString& face)
{
    state_->text.faceName = face;
}

void QtPrinterPage::setFontSize(float points)
{
    if (!(points > 0))
        throw PrinterPageError("文字の大きさが正しくありません");
    state_->text.points = points;
}

void QtPrinterPage::setFontBold(bool on)
{
    state_->text.bold = on;
}
void QtPrinterPage::setFontItalic(bool on)
{
    state_->text.italic = on;
}
void QtPrinterPage::setFontStrikethru(bool on)
{
    state_->text.strikethru = on;
}
void QtPrinterPage::setFontUnderline(bool on)
{
    state_->text.underline = on;
}
void QtPrinterPage::setForeColor(QRgb rgb)
{
    state_->text.colour = rgb;
}
void QtPrinterPage::setCurrentX(float mm)
{
    state_->x = mm;
}
void QtPrinterPage::setCurrentY(float mm)
{
    state_->y = mm;
}

void QtPrinterPage::printText(const QString& text)
{
    state_->document().marks.emplace_back(TextMark{text, state_->text, state_->x, state_->y});
}

void QtPrinterPage::setDrawWidth(int dots)
{
    if (dots < 1)
        throw PrinterPageError("線の太さが正しくありません");
    state_->pen.dots = dots;
}

void QtPrinterPage::setDrawStyle(DrawStyle style)
{
    state_->pen.style = style;
}

void QtPrinterPage::line(LineMode mode, float x1, float y1, float x2, float y2, QRgb colour)
{
    state_->document().marks.emplace_back(LineMark{mode, x1, y1, x2, y2, state_->pen, colour});
}

void QtPrinterPage::endDocument()
{
    if (!state_->open)
        return;
    PageDocument document = std::move(*state_->open);
    state_->open.reset();
    if (state_->target == Target::PdfFile) {
        state_->ended.push_back(std::move(document));
        return;
    }
    QPrinter& printer = state_->qprinter();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // The dialog chose a file: it holds every document of this job.
        if (printer.outputFileName().isEmpty())
            throw PrinterPageError("PDF ファイルの名前がありません");
        state_->ended.push_back(std::move(document));
        try {
            writePdfFile(printer.outputFileName(), pointersTo(state_->ended), withoutMargins(printer.pageLayout()),
                         state_->textPainter, jobTitle());
        } catch (...) {
            state_->ended.pop_back();
            throw;
        }
        return;
    }

    QString queue = printer.printerName();
    if (queue.isEmpty())
        queue = defaultPrinterName();
    if (queue.isEmpty())
        throw PrinterPageError("プリンターが見つかりません");
    const PageDocument onSheet = placedOnSheet(std::move(document), printer.pageLayout());
    const QByteArray pdf = renderPdf({&onSheet}, withoutMargins(printer.pageLayout()), state_->textPainter, jobTitle());
    const int jobId = cups::submitPdf(
        cups::JobRequest{queue, jobTitle(), state_->copies, printer.collateCopies(), printer.pageLayout().pageSize()},
        pdf);
    // CUPS may accept the request and still drop the job at once.
    if (!cups::jobIsAlive(jobId))
        throw PrinterPageError("印刷ジョブ " + std::to_string(jobId) + " が CUPS にありません");
    state_->lastJobId = jobId;
}

void QtPrinterPage::abortDocument() noexcept
{
    state_->open.reset();
}

void QtPrinterPage::setCopies(int copies)
{
    if (copies < 1)
        throw PrinterPageError("部数が正しくありません");
    state_->copies = copies;
    if (QPrinter* printer = state_->existingPrinter())
        printer->setCopyCount(copies);
}

void QtPrinterPage::setOrientation(Orientation orientation)
{
    state_->orientation = orientation;
    if (QPrinter* printer = state_->existingPrinter())
        printer->setPageOrientation(qtOrientation(orientation));
}

QString QtPrinterPage::deviceName() const
{
    if (state_->target == Target::PdfFile)
        return state_->pdfPath;
    return state_->chosenQueue.isEmpty() ? defaultPrinterName() : state_->chosenQueue;
}

}  // namespace platform
