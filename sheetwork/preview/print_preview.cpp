/*
 * Builds the print preview from the real print path. PreviewPages::make reads the print buffer and
 * prints it into a PrinterPage that only collects the documents. It paints them into a PDF held in
 * memory, opens that PDF with QPdfDocument, and works out the sheet warnings with the same text
 * painter. PrintPreviewDialog shows one page at a time, turned onto the desk, at the zoom its
 * combo box chooses, and keeps each rendered page in rendered_ until the scale or the pages
 * change. Rendering waits for the view to have a size, and the viewport's resize events, caught by
 * eventFilter, start it.
 */
#include "print_preview.h"

#include "platform/printer_page/page_document.h"
#include "platform/printer_page/pdf_rendering.h"
#include "platform/printer_page/printed_text.h"
#include "platform/printer_page/qt_printer_page.h"
#include "sheetwork/readings/mecab_reader.h"
#include "sheetwork/worksheet_files/print_buffer.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace preview {

namespace {

// 25.4 millimetres to the inch over 72 points to the inch: 72 points give 25.4 mm, one point about
// 0.353 mm.
constexpr double kMillimetresPerPoint = 25.4 / 72.0;

// The documents of the print job, painted then as a PDF file is: the pages
// are the job's PDF, made in memory rather than written out and read back.
class PrintedDocuments final : public platform::PrinterPage {
public:
    std::vector<platform::PageDocument> documents;

    void print(const std::vector<platform::PageDocument>& printed, const platform::JobSettings&) override
    {
        // Appended rather than replaced, so documents from several print calls stay in the order
        // they came.
        documents.insert(documents.end(), printed.begin(), printed.end());
    }
    QString deviceName() const override { return {}; }
};

// A PDF file's page: the paper, portrait, without margins.
QPageLayout pdfLayout(layouts::Paper paper)
{
    // No margins here: the PDF page is the bare paper, and a printer's unprintable margins are
    // applied later as sheetOffsetMm_ in renderPage.
    return QPageLayout(layouts::pageSizeOf(paper), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

// Defaulted here, where QBuffer and QPdfDocument are complete types, so the unique_ptr members can
// be destroyed.
PreviewPages::PreviewPages() = default;
PreviewPages::~PreviewPages() = default;

PreviewPipeline::PreviewPipeline()
    : painter_(std::make_unique<platform::PrintedTextPainter>())
{
}
PreviewPipeline::~PreviewPipeline() = default;

std::unique_ptr<PreviewPages> PreviewPages::make(const printing::PrintSettings& settings,
                                                 const std::optional<platform::FontChoice>& chosenFace,
                                                 QMarginsF hardwareMarginsMm)
{
    // A pipeline for this call alone; its painter and the fonts it opened go when make returns.
    PreviewPipeline pipeline;
    return make(pipeline, settings, chosenFace, hardwareMarginsMm);
}

std::unique_ptr<PreviewPages> PreviewPages::make(PreviewPipeline& pipeline, const printing::PrintSettings& settings,
                                                 const std::optional<platform::FontChoice>& chosenFace,
                                                 QMarginsF hardwareMarginsMm)
{
    // The constructor is private, so std::make_unique cannot reach it and new is used directly.
    std::unique_ptr<PreviewPages> pages(new PreviewPages);
    // Only the left and top margins count: they move the whole sheet right and down.
    pages->sheetOffsetMm_ = QPointF(hardwareMarginsMm.left(), hardwareMarginsMm.top());
    // The buffer the print job prints, which may be this program's copy.
    const worksheet::Result<worksheet::ParsedSheet> buffer = worksheet::readPrintBuffer(settings.dataFolder);
    if (!buffer.ok())
        return nullptr;
    // The preview's own font in force: the teacher's choice copied anew, as
    // the font command once copied it to the printer's.
    platform::TextStyle printerFont;
    if (chosenFace)
        static_cast<void>(printing::copyFontChoice(*chosenFace, printerFont));
    PrintedDocuments printed;
    // PrintedDocuments keeps what printSheet sends instead of passing it to a printer queue.
    if (!printing::printSheet(buffer.value(), settings, printerFont, printed, platform::JobSettings{}).ok())
        return nullptr;
    try {
        // renderPdf throws PrinterPageError on failure, which ends in an empty result like the
        // other failures.
        pages->pdf_ = platform::renderPdf(platform::documentPointers(printed.documents), pdfLayout(settings.paper),
                                          *pipeline.painter_, platform::pdfTitle());
    } catch (const platform::PrinterPageError&) {
        return nullptr;
    }
    // The buffer reads pdf_ in place. pdf_ is declared before pdfDevice_ and document_, so it is
    // destroyed after both of them.
    pages->pdfDevice_ = std::make_unique<QBuffer>(&pages->pdf_);
    if (!pages->pdfDevice_->open(QIODevice::ReadOnly))
        return nullptr;
    pages->document_ = std::make_unique<QPdfDocument>();
    pages->document_->load(pages->pdfDevice_.get());
    // Requiring at least one page lets showPage bound the page number to pageCount() - 1 without a
    // negative upper bound.
    if (pages->document_->status() != QPdfDocument::Status::Ready || pages->document_->pageCount() < 1)
        return nullptr;
    // Measured with the painter that painted the pages, so the warnings match the text as printed.
    pages->warnings_ = findSheetWarnings(buffer.value(), settings, *pipeline.painter_);
    return pages;
}

int PreviewPages::pageCount() const
{
    return document_->pageCount();
}

QSizeF PreviewPages::pageSizeMm(int page) const
{
    // PDF page sizes are in points: for example 595 × 842 points gives about 209.9 × 297.0 mm.
    return document_->pagePointSize(page) * kMillimetresPerPoint;
}

QImage PreviewPages::renderPage(int page, double pixelsPerMm, bool marked) const
{
    const QSizeF mm = pageSizeMm(page);
    // Each side is rounded and kept at one pixel at least. For example, 210 mm at 4 pixels a
    // millimetre gives 840 pixels.
    const QSize size(qMax(1, qRound(mm.width() * pixelsPerMm)), qMax(1, qRound(mm.height() * pixelsPerMm)));
    QImage image = document_->render(page, size);
    if (image.isNull())
        return image;
    // Rendered pages are transparent where nothing is drawn; paper is white.
    QImage paper(image.size(), QImage::Format_RGB32);
    // Drawing the transparent render onto white RGB32 gives the paper's colour where nothing is
    // printed.
    paper.fill(Qt::white);
    QPainter painter(&paper);
    // On a printer with unprintable margins the whole sheet moves by them,
    // and what then runs off the paper is lost.
    const QPointF offset = sheetOffsetMm_ * pixelsPerMm;
    // For example, margins of 3 mm left and 4 mm top at 4 pixels a millimetre shift the page by 12
    // and 16 pixels. The image keeps its size, so that much is cut off at the right and bottom.
    painter.translate(offset);
    painter.drawImage(0, 0, image);
    if (marked) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is 0.4 mm wide but never thinner than one pixel.
        painter.setPen(QPen(QColor(230, 0, 0), qMax(1.0, pixelsPerMm * 0.4)));
        painter.setBrush(QColor(255, 0, 0, 50));
        for (const SheetWarning& warning : warnings_) {
            if (warning.page != page)
                continue;
            const QRectF& mm = warning.markMm;
            // The marks are in millimetres on the sheet and are drawn after the translation, so
            // they move with the sheet.
            painter.drawRect(QRectF(mm.x() * pixelsPerMm, mm.y() * pixelsPerMm, mm.width() * pixelsPerMm,
                                    mm.height() * pixelsPerMm));
        }
    }
    return paper;
}

QMarginsF defaultPrinterMargins(const QPageSize& paper)
{
    // Without a default printer that answers in time, the preview shows the
    // sheet as a PDF file gets it; a stuck scheduler must not hold it up.
    if (platform::lookUpDefaultPrinter().found != platform::DefaultPrinter::Found::Printer)
        return {};
    QPrinter printer(QPrinter::HighResolution);
    // Any output other than native, such as PDF, has no physical margins to report.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    printer.setPageSize(paper);
    QPageLayout layout = printer.pageLayout();
    // Set to millimetres first, so minimumMargins answers in the unit the caller expects.
    layout.setUnits(QPageLayout::Millimeter);
    return layout.minimumMargins();
}

QImage PreviewPages::deskPage(int page, double pixelsPerMm) const
{
    // With y running down, rotate(90) turns the image clockwise and swaps its sides: 840 × 1188
    // becomes 1188 × 840.
    return renderPage(page, pixelsPerMm, true).transformed(QTransform().rotate(90));
}

PrintPreviewDialog::PrintPreviewDialog(std::unique_ptr<PreviewPages> pages, QWidget* parent, PagesMaker remake,
                                       bool readingTest)
    : QDialog(parent),
      pages_(std::move(pages)),
      remake_(std::move(remake))
{
    setObjectName(QStringLiteral("preview"));
    setWindowTitle(kPreviewCaption);

    previous_ = new QToolButton(this);
    previous_->setObjectName(QStringLiteral("previousPage"));
    previous_->setText(QStringLiteral("◀ 前のページ"));
    previous_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    next_ = new QToolButton(this);
    next_->setObjectName(QStringLiteral("nextPage"));
    next_->setText(QStringLiteral("次のページ ▶"));
    pageNumber_ = new QLabel(this);
    pageNumber_->setObjectName(QStringLiteral("pageNumber"));

    zoomChoice_ = new QComboBox(this);
    zoomChoice_->setObjectName(QStringLiteral("zoom"));
    zoomChoice_->addItems({QStringLiteral("ページ全体"), QStringLiteral("幅に合わせる"), QStringLiteral("100%")});
    zoomChoice_->setToolTip(QStringLiteral("表示の大きさを選びます。"));

    readingTest_ = new QCheckBox(QStringLiteral("読みのテスト(&Y)"), this);
    readingTest_->setObjectName(QStringLiteral("yomi"));
    readingTest_->setToolTip(QStringLiteral("カタカナのところを漢字にして傍線を引き、読みがなを書くテストにします。"));
    readingTest_->setChecked(readingTest);
    // The check can change only through remake_, so it stays disabled without one.
    readingTest_->setEnabled(bool(remake_));

    auto* print = new QPushButton(QStringLiteral("印刷(&P)..."), this);
    print->setObjectName(QStringLiteral("printButton"));
    print->setToolTip(QStringLiteral("このページを、いつもの印刷と同じく印刷します。"));
    auto* close = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    close->setObjectName(QStringLiteral("closeButton"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(previous_);
    bar->addWidget(pageNumber_);
    bar->addWidget(next_);
    bar->addSpacing(16);
    bar->addWidget(zoomChoice_);
    bar->addSpacing(16);
    bar->addWidget(readingTest_);
    bar->addStretch(1);
    bar->addWidget(print);
    bar->addWidget(close);

    // It has no parent yet: setWidget below gives the scroll area ownership of it.
    pageImage_ = new QLabel;
    pageImage_->setObjectName(QStringLiteral("pageImage"));
    view_ = new QScrollArea(this);
    view_->setObjectName(QStringLiteral("pageView"));
    view_->setAlignment(Qt::AlignCenter);
    view_->setBackgroundRole(QPalette::Dark);
    view_->setWidget(pageImage_);
    // The fitting zooms follow the room the page has, which is known only
    // once the view itself has been laid out and resized.
    view_->viewport()->installEventFilter(this);

    warningText_ = new QLabel(this);
    warningText_->setObjectName(QStringLiteral("warnings"));
    QPalette palette = warningText_->palette();
    palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
    warningText_->setPalette(palette);
    // This call and showPage below both use pages_, so the dialog must be given pages.
    showWarnings();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);
    layout->addWidget(warningText_);

    connect(previous_, &QToolButton::clicked, this, [this] { showPage(current_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(current_ + 1); });
    // The items were added in the order of Zoom's values 0, 1 and 2, so the index converts
    // directly.
    connect(zoomChoice_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setZoom(static_cast<Zoom>(index)); });
    connect(readingTest_, &QCheckBox::toggled, this, &PrintPreviewDialog::switchReadingTest);
    // Accepting is what kPrintRequested names.
    connect(print, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // 960 × 720 pixels, bounded by 90% of the screen's free area. With 1280 × 680 free, the bound
    // is 1152 × 612 and the result 960 × 612.
    QSize size(960, 720);
    if (const QScreen* screen = parent ? parent->screen() : this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
    // The dialog is not shown yet, so this only marks a render as pending.
    showPage(0);
}

PrintPreviewDialog::~PrintPreviewDialog() = default;

bool PrintPreviewDialog::readingTest() const
{
    return readingTest_->isChecked();
}

void PrintPreviewDialog::showWarnings(const QString& extra)
{
    // A non-empty extra text replaces the list of warnings rather than adding to it.
    warningText_->setText(extra.isEmpty() ? warningLine(pages_->warnings()) : extra);
    warningText_->setVisible(!warningText_->text().isEmpty());
}

void PrintPreviewDialog::switchReadingTest(bool on)
{
    // With the test asked for but no MeCab installed, remake_ is not called at all and the switch
    // fails.
    std::unique_ptr<PreviewPages> remade = on && !readings::installedMecab() ? nullptr : remake_(on);
    if (!remade) {
        // The pages shown stay, and so does the check that made them.
        const QSignalBlocker quiet(readingTest_);
        // The signal blocker keeps this change of the check from calling switchReadingTest again.
        readingTest_->setChecked(!on);
        showWarnings(on && !readings::installedMecab() ? readings::kDictionaryMissing : QString());
        return;
    }
    pages_ = std::move(remade);
    // New pages invalidate every cached image, even at an unchanged scale.
    rendered_.clear();
    showWarnings();
    // showPage bounds current_ again, since the new pages may be fewer.
    showPage(current_);
}

void PrintPreviewDialog::showPage(int page)
{
    current_ = qBound(0, page, pages_->pageCount() - 1);
    // Counted from one for the reader, for example "1 / 3 ページ".
    pageNumber_->setText(QStringLiteral("%1 / %2 ページ").arg(current_ + 1).arg(pages_->pageCount()));
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < pages_->pageCount());
    renderWhenShown();
}

void PrintPreviewDialog::setZoom(Zoom zoom)
{
    zoom_ = zoom;
    // When called from code, the combo follows. Its signal calls setZoom again, which then finds
    // the index already equal.
    if (zoomChoice_->currentIndex() != static_cast<int>(zoom))
        zoomChoice_->setCurrentIndex(static_cast<int>(zoom));
    renderWhenShown();
}

double PrintPreviewDialog::pixelsPerMm() const
{
    // Turned on the desk, the page's height runs across the screen.
    const QSizeF page = pages_->pageSizeMm(current_);
    // deskPage turns the page a quarter turn, so its height is measured against the view's width.
    const QSizeF desk(page.height(), page.width());
    // The room without scroll bars, so a scroll bar coming or going does
    // not change the zoom that made it come or go.
    const QSize room = view_->maximumViewportSize() - QSize(8, 8);
    switch (zoom_) {
    case Zoom::FitPage:
        // The smaller ratio fits both sides, with 0.2 as the least. For example, room 952 × 712
        // for a desk page of 250 × 176 mm gives min(3.81, 4.05) = 3.81 pixels a millimetre.
        return qMax(0.2, qMin(room.width() / desk.width(), room.height() / desk.height()));
    case Zoom::FitWidth:
        // The vertical scroll bar's width is kept free, since a page fitted to the width usually
        // overflows the height.
        return qMax(0.2, (room.width() - view_->verticalScrollBar()->sizeHint().width()) / desk.width());
    case Zoom::ActualSize:
        break;
    }
    // ActualSize follows the screen's logical resolution: 96 dpi gives about 3.78 pixels a
    // millimetre.
    return logicalDpiX() / 25.4;
}

void PrintPreviewDialog::renderWhenShown()
{
    // The pending flag lets the viewport's first resize render even at ActualSize, whose scale
    // does not follow the view's size.
    renderPending_ = true;
    // Before the dialog is shown the view has no size of its own yet; its
    // first resize renders.
    if (view_->viewport()->isVisible())
        render();
}

void PrintPreviewDialog::render()
{
    renderPending_ = false;
    const double scale = pixelsPerMm();
    // Any change of scale drops all cached pages, since they were drawn at the old size.
    if (scale != renderedPixelsPerMm_) {
        rendered_.clear();
        renderedPixelsPerMm_ = scale;
    }
    auto found = rendered_.find(current_);
    if (found == rendered_.end())
        found = rendered_.emplace(current_, pages_->deskPage(current_, scale)).first;
    pageImage_->setPixmap(QPixmap::fromImage(found->second));
    // The label takes the image's size, so the scroll area scrolls over the whole page.
    pageImage_->resize(found->second.size());
}

bool PrintPreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The fitting zooms render on every resize, reusing the cache when the scale comes out the
    // same. ActualSize renders on a resize only while a render is pending.
    if (watched == view_->viewport() && event->type() == QEvent::Resize
        && (zoom_ != Zoom::ActualSize || renderPending_))
        render();
    return QDialog::eventFilter(watched, event);
}

}  // namespace preview
