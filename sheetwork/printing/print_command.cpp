#include "print_command.h"

#include "answers.h"
#include "sheetwork/layouts/module2.h"
#include "sheetwork/layouts/module3.h"
#include "sheetwork/layouts/sheet_layout.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "sheetwork/worksheet_files/print_buffer.h"
#include "sheetwork/worksheet_files/working_files.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace printing {

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlack = qRgb(0, 0, 0);

// Cancel in the printer dialog or no print buffer in the data folder.
class PrintStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QRgb answerColour(const PrintSettings& settings)
{
    return settings.check2 == 1 ? kRed : kBlack;
}

bool answerStripWanted(const PrintSettings& settings)
{
    return settings.layoutIndex == 1 && settings.check1 != 0;
}

bool answerSheetWanted(const PrintSettings& settings)
{
    return settings.layoutIndex == 0 && settings.check1 == 1;
}

std::unique_ptr<worksheet::LineReader> openPrintBuffer(const QString& dataFolder)
{
    auto opened = worksheet::openPrintBuffer(dataFolder);
    if (!opened.ok())
        throw PrintStopped(worksheet::describe(opened.error()).toStdString());
    return std::move(opened).value();
}

// The chosen face only while the printer page still reports exactly that
// name; before any choice the dialog's name is empty and never matches.
void applyPrinterFontRule(platform::PrinterPage& page, const QString& dialogFaceName)
{
    if (page.fontName() == dialogFaceName)
        page.setFontName(dialogFaceName);
    else
        page.setFontName(platform::kDefaultVerticalFace);
}

// A document from its first output to its end. Unless ended, it is
// discarded, so nothing half-drawn reaches the printer.
class Document {
public:
    explicit Document(platform::PrinterPage& page)
        : page_(page)
    {
    }
    ~Document()
    {
        if (!ended_)
            page_.abortDocument();
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void end()
    {
        page_.endDocument();
        ended_ = true;
    }

private:
    platform::PrinterPage& page_;
    bool ended_ = false;
};

using DrawBody = std::function<void(worksheet::LineReader&)>;

// One document: the buffer opened from line 1, millimetres, the face, the
// body, the end. The buffer is closed when this returns or throws.
void printDocument(const PrintSettings& settings, platform::PrinterPage& page, const DrawBody& body)
{
    std::unique_ptr<worksheet::LineReader> buffer = openPrintBuffer(settings.dataFolder);
    Document document(page);
    page.setScaleMode(platform::kScaleModeMillimetres);
    applyPrinterFontRule(page, settings.dialogFaceName);
    body(*buffer);
    document.end();
}

void drawLayout1Sheet(worksheet::LineReader& buffer, platform::PrinterPage& page, double factor)
{
    Module2::PrintSheetText(buffer, page, factor);
    Module2::DrawSheetFrame(page, factor);
}

void printJob(const PrintSettings& settings, platform::PrinterPage& page, platform::PrintDialog& dialog,
              QWidget* dialogParent)
{
    const std::optional<platform::PrintDialogChoice> choice =
        dialog.show(dialogParent, platform::kPrintDialogFlags, pageSizeFor(settings.paper));
    if (!choice)
        throw PrintStopped("印刷がキャンセルされました。");
    page.setCopies(choice->copies);
    page.setOrientation(choice->orientation);

    const double factor = paperScaleFactor(settings.paper);
    printDocument(settings, page, [&](worksheet::LineReader& buffer) {
        if (settings.layoutIndex == 1) {
            Module3::PrintSheetText(buffer, page, factor);
            Module3::DrawSheetFrame(page, factor);
            if (answerStripWanted(settings))
                drawAnswerStrip(buffer, page, factor, answerColour(settings));
        } else {
            drawLayout1Sheet(buffer, page, factor);
        }
    });

    if (answerSheetWanted(settings)) {
        printDocument(settings, page, [&](worksheet::LineReader& buffer) {
            drawLayout1Sheet(buffer, page, factor);
            printAnswerSheetAnswers(buffer, page, factor, answerColour(settings));
        });
    }
}

}  // namespace

// The option group always has one button selected; should none be, A4 (the
// start state) is used rather than a factor of 0 that would collapse the sheet.
double paperScaleFactor(const PaperOptions& paper)
{
    if (paper.a4)
        return 1.17;
    if (paper.a5)
        return 0.82;
    if (paper.b5)
        return 1;
    if (paper.b6)
        return 0.7;
    return 1.17;
}

QPageSize pageSizeFor(const PaperOptions& paper)
{
    if (paper.a4)
        return QPageSize(QPageSize::A4);
    if (paper.a5)
        return QPageSize(QPageSize::A5);
    if (paper.b5)
        return QPageSize(QPageSize::JisB5);
    if (paper.b6)
        return QPageSize(QPageSize::JisB6);
    return QPageSize(QPageSize::A4);
}

bool runPrintCommand(const PrintSettings& settings, platform::PrinterPage& page, platform::PrintDialog& dialog,
                     QWidget* dialogParent, QString* cause)
{
    // Cancel, a missing or short buffer and every printer failure end here,
    // where the caller turns false into the one message.
    QString why;
    try {
        printJob(settings, page, dialog, dialogParent);
        return true;
    } catch (const layouts::BufferExhausted& error) {
        why = QStringLiteral("印刷するデータに%1行目がありません。").arg(error.lineNumber());
    } catch (const std::exception& error) {
        why = QString::fromStdString(error.what());
    }
    if (cause)
        *cause = why;
    return false;
}

std::optional<platform::FontChoice> runFontCommand(platform::PrinterPage& page, platform::FontDialog& dialog,
                                                   QWidget* dialogParent)
{
    std::optional<platform::FontChoice> choice = dialog.show(dialogParent, platform::kFontDialogFlags);
    if (!choice)
        return std::nullopt;
    // The font command has no message: a printer failure ends it quietly,
    // keeping what was copied, and the window holds no new face.
    try {
        page.setFontName(choice->faceName);
        page.setFontSize(choice->size);
        page.setFontBold(choice->bold);
        page.setFontItalic(choice->italic);
        page.setFontStrikethru(choice->strikethru);
        page.setFontUnderline(choice->underline);
        page.setForeColor(choice->colour);
    } catch (const platform::PrinterPageError&) {
        return std::nullopt;
    }
    return choice;
}

}  // namespace printing
