#include "qt_printer_page.h"

#include "cups_jobs.h"
#include "page_document.h"
#include "pdf_rendering.h"
#include "printed_text.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPromise>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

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

}  // namespace

struct QtPrinterPage::State {
    QString chosenQueue;  // printer named by the caller, else the default
    int lastJobId = 0;
    QString waitingNotice;  // of the last print
    PrintedTextPainter textPainter;
    // The default printer's name looked up for deviceNameLater.
    mutable std::thread nameLookup;

    ~State()
    {
        if (nameLookup.joinable())
            nameLookup.join();
    }

    // Made on first use: Qt's printer support asks CUPS for the default
    // printer without a time limit, which must not hold up the start of
    // the program when the scheduler is stuck.
    QPrinter& qprinter()
    {
        if (!printer) {
            checkPrintServerAnswers();
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            if (!chosenQueue.isEmpty())
                printer->setPrinterName(chosenQueue);
        }
        return *printer;
    }

private:
    std::unique_ptr<QPrinter> printer;
};

namespace {

// The dialog chose a file: it holds the documents of the job, written anew
// as each is added, so a failure leaves those before it in the file.
void writeToDialogsPdfFile(const QPrinter& printer, const std::vector<PageDocument>& documents,
                           PrintedTextPainter& textPainter)
{
    // Qt writes a PDF file when it finds no printer at all.
    if (printer.outputFileName().isEmpty())
        throw PrinterPageError("使えるプリンターがありません。PDF ファイルに印刷するときは、印刷の画面で"
                               "ファイルの名前を指定して下さい。");
    std::vector<const PageDocument*> written;
    for (const PageDocument& document : documents) {
        written.push_back(&document);
        writePdfFile(printer.outputFileName(), written, withoutMargins(printer.pageLayout()), textPainter, pdfTitle());
    }
}

QString queueOf(const QPrinter& printer)
{
    if (!printer.printerName().isEmpty())
        return printer.printerName();
    const DefaultPrinter found = lookUpDefaultPrinter();
    if (found.found == DefaultPrinter::Found::NoAnswer)
        throw PrinterPageError(kPrintServerSilent.toStdString());
    if (found.name.isEmpty())
        throw PrinterPageError("プリンターが見つかりません");
    return found.name;
}

// CUPS may accept the request and still drop the job at once, which is a
// failure too.
void checkJobKept(int jobId)
{
    const cups::JobState job = cups::jobState(jobId);
    if (job.reply == cups::Reply::NoAnswer)
        throw PrinterPageError(kPrintServerSilent.toStdString() + "（印刷ジョブ " + std::to_string(jobId)
                               + " を送った後）");
    if (!job.kept)
        throw PrinterPageError("印刷ジョブ " + std::to_string(jobId) + " が CUPS にありません");
}

// One CUPS job a document.
int sendToQueue(QPrinter& printer, const QString& queue, const PageDocument& document, int copies,
                PrintedTextPainter& textPainter)
{
    const PageDocument onSheet = placedOnSheet(document, printer.pageLayout());
    const QByteArray pdf = renderPdf({&onSheet}, withoutMargins(printer.pageLayout()), textPainter, pdfTitle());
    const int jobId = cups::submitPdf(
        cups::JobRequest{queue, pdfTitle(), copies, printer.collateCopies(), printer.pageLayout().pageSize()}, pdf);
    checkJobKept(jobId);
    return jobId;
}

// A queue that is paused, stopped, or without its device's filter or
// backend keeps the jobs it accepted until someone mends it: the teacher
// must hear it, though the jobs went.
QString whyTheQueueHoldsJobs(const QString& queue)
{
    const cups::QueueState state = cups::queueState(queue);
    if (state.reply != cups::Reply::Answered)
        return {};
    QString notice;
    if (state.paused || state.stopped)
        notice =
            QStringLiteral("プリンター「%1」は%2。印刷したシートはプリンターの待ち行列で待っています。"
                           "プリンターを再開すると印刷されます。")
                .arg(queue, state.paused ? QStringLiteral("一時停止しています") : QStringLiteral("止まっています"));
    else if (state.cannotPrint)
        notice = QStringLiteral("プリンター「%1」は印刷できない状態です。印刷したシートはプリンターの待ち行列で"
                                "待っています。プリンターの設定を確かめて下さい。")
                     .arg(queue);
    if (!notice.isEmpty() && !state.message.isEmpty())
        notice += QStringLiteral("（%1）").arg(state.message);
    return notice;
}

}  // namespace

std::unique_ptr<QtPrinterPage> QtPrinterPage::forPrinter(const QString& queueName)
{
    auto state = std::make_unique<State>();
    state->chosenQueue = queueName;
    return std::unique_ptr<QtPrinterPage>(new QtPrinterPage(std::move(state)));
}

QtPrinterPage::QtPrinterPage(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}
QtPrinterPage::~QtPrinterPage() = default;

QPrinter& QtPrinterPage::printer()
{
    return state_->qprinter();
}

int QtPrinterPage::lastJobId() const
{
    return state_->lastJobId;
}

void QtPrinterPage::print(const std::vector<PageDocument>& documents, const JobSettings& job)
{
    checkPrintable(documents, job);
    state_->waitingNotice.clear();
    QPrinter& printer = state_->qprinter();
    printer.setCopyCount(job.copies);
    printer.setPageOrientation(qtOrientation(job.orientation));
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        writeToDialogsPdfFile(printer, documents, state_->textPainter);
        return;
    }
    if (documents.empty())
        return;
    const QString queue = queueOf(printer);
    for (const PageDocument& document : documents)
        state_->lastJobId = sendToQueue(printer, queue, document, job.copies, state_->textPainter);
    state_->waitingNotice = whyTheQueueHoldsJobs(queue);
}

QString QtPrinterPage::deviceName() const
{
    return state_->chosenQueue.isEmpty() ? defaultPrinterName() : state_->chosenQueue;
}

QFuture<QString> QtPrinterPage::deviceNameLater() const
{
    if (!state_->chosenQueue.isEmpty())
        return QtFuture::makeReadyFuture(deviceName());
    if (state_->nameLookup.joinable())
        state_->nameLookup.join();
    QPromise<QString> promise;
    QFuture<QString> future = promise.future();
    promise.start();
    state_->nameLookup = std::thread([promise = std::move(promise)]() mutable {
        promise.addResult(defaultPrinterName());
        promise.finish();
    });
    return future;
}

QString QtPrinterPage::waitingNotice() const
{
    return state_->waitingNotice;
}

DefaultPrinter lookUpDefaultPrinter()
{
    const cups::DefaultDestination found = cups::defaultDestination();
    switch (found.reply) {
    case cups::Reply::NoServer:
        return {DefaultPrinter::Found::NoServer, {}};
    case cups::Reply::NoAnswer:
        return {DefaultPrinter::Found::NoAnswer, {}};
    case cups::Reply::Answered:
        break;
    }
    if (found.name.isEmpty())
        return {DefaultPrinter::Found::NoPrinter, {}};
    return {DefaultPrinter::Found::Printer, found.name};
}

void checkPrintServerAnswers()
{
    if (lookUpDefaultPrinter().found == DefaultPrinter::Found::NoAnswer)
        throw PrinterPageError(kPrintServerSilent.toStdString());
}

}  // namespace platform
