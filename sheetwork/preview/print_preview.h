#pragma once
// 印刷プレビュー: the pages exactly as the print job makes them. The print
// buffer's sheet is laid out and printed as the print command does, and its
// documents are painted into a PDF in memory as the printer page paints the
// PDF a printer queue is sent, and Qt PDF shows that PDF. There is no drawing
// code of its own besides the warning marks.

#include "sheet_warnings.h"
#include "sheetwork/printing/print_command.h"

#include "platform/font_dialog/font_dialog.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QBuffer;
class QCheckBox;
class QComboBox;
class QLabel;
class QPdfDocument;
class QScrollArea;
class QToolButton;

namespace platform {
class PrintedTextPainter;
}

namespace preview {

class PreviewPipeline;

// The pages of one print job, kept as the PDF the job wrote.
class PreviewPages {
public:
    // Prints the sheet with these settings (one copy, portrait) and, when
    // the teacher has chosen a face the printer still holds, that face's
    // settings. Empty when the print fails (no or short print buffer).
    // hardwareMarginsMm: the printer's unprintable margins, by which the
    // printer page moves the whole sheet on paper (none for a PDF).
    static std::unique_ptr<PreviewPages> make(const printing::PrintSettings& settings,
                                              const std::optional<platform::FontChoice>& chosenFace,
                                              QMarginsF hardwareMarginsMm = {});
    // The same through a pipeline kept for the next pages.
    static std::unique_ptr<PreviewPages> make(PreviewPipeline& pipeline, const printing::PrintSettings& settings,
                                              const std::optional<platform::FontChoice>& chosenFace,
                                              QMarginsF hardwareMarginsMm = {});
    ~PreviewPages();

    int pageCount() const;
    QSizeF pageSizeMm(int page) const;
    const std::vector<SheetWarning>& warnings() const { return warnings_; }

    // The page in the printer's own frame, pixelsPerMm pixels a millimetre,
    // with the warnings of that page marked when marked is true.
    QImage renderPage(int page, double pixelsPerMm, bool marked) const;
    // The same turned a quarter turn clockwise: the sheet as read on the desk.
    QImage deskPage(int page, double pixelsPerMm) const;

private:
    PreviewPages();
    QByteArray pdf_;
    std::unique_ptr<QBuffer> pdfDevice_;  // over pdf_, read by document_
    std::unique_ptr<QPdfDocument> document_;
    std::vector<SheetWarning> warnings_;
    QPointF sheetOffsetMm_;
};

// What the pages of one preview after another share: the text painter that
// measures the warnings and paints the pages, whose fonts stay open from
// one to the next.
class PreviewPipeline {
public:
    PreviewPipeline();
    ~PreviewPipeline();
    PreviewPipeline(const PreviewPipeline&) = delete;
    PreviewPipeline& operator=(const PreviewPipeline&) = delete;

private:
    friend class PreviewPages;
    std::unique_ptr<platform::PrintedTextPainter> painter_;
};

// The unprintable margins the default printer reports for this paper, in
// millimetres; none without a printer.
QMarginsF defaultPrinterMargins(const QPageSize& paper);

inline const QString kPreviewCaption = QStringLiteral("印刷プレビュー");
inline const QString kNothingToPreview =
    QStringLiteral("印刷するデータが読み込まれていないため、印刷プレビューを表示できません。");

enum class Zoom { FitPage = 0, FitWidth = 1, ActualSize = 2 };

// The pages made anew with the reading test on or off; empty when they
// cannot be made.
using PagesMaker = std::function<std::unique_ptr<PreviewPages>(bool readingTest)>;

class PrintPreviewDialog final : public QDialog {
    Q_OBJECT
public:
    // The check 「読みのテスト」 starts as readingTest and remakes the pages
    // through remake; without remake it cannot be changed.
    PrintPreviewDialog(std::unique_ptr<PreviewPages> pages, QWidget* parent = nullptr, PagesMaker remake = {},
                       bool readingTest = false);
    ~PrintPreviewDialog() override;

    void showPage(int page);
    void setZoom(Zoom zoom);
    double pixelsPerMm() const;  // of the page now shown
    const PreviewPages& pages() const { return *pages_; }
    bool readingTest() const;

    // The print button closes the preview with this result.
    static constexpr int kPrintRequested = QDialog::Accepted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void renderWhenShown();
    void showWarnings(const QString& extra = {});
    void switchReadingTest(bool on);

    std::unique_ptr<PreviewPages> pages_;
    PagesMaker remake_;
    // Each page is rendered once for the pages and zoom shown, and only
    // once the view has its size: never for a size it is not shown at.
    std::map<int, QImage> rendered_;
    double renderedPixelsPerMm_ = 0;
    bool renderPending_ = false;
    int current_ = 0;
    Zoom zoom_ = Zoom::FitPage;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QLabel* pageNumber_ = nullptr;
    QComboBox* zoomChoice_ = nullptr;
    QCheckBox* readingTest_ = nullptr;
    QScrollArea* view_ = nullptr;
    QLabel* pageImage_ = nullptr;
    QLabel* warningText_ = nullptr;
};

}  // namespace preview
