#include "print_command.h"

#include "answers.h"
#include "sheetwork/layouts/module2.h"
#include "sheetwork/layouts/module3.h"
#include "sheetwork/layouts/sheet_layout.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "sheetwork/worksheet_files/print_buffer.h"
#include "sheetwork/worksheet_files/worksheet.h"

#include <functional>
#include <stdexcept>

namespace printing {

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlack = qRgb(0, 0, 0);

// No print buffer in the data folder.
class PrintStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QRgb answerColour(const PrintSettings& settings)
{
    return settings.answersInRed ? kRed : kBlack;
}

// A print buffer too short for what a document prints.
class SheetTooShort : public std::runtime_error {
public:
    explicit SheetTooShort(int missingLine)
        : std::runtime_error("print buffer has no line " + std::to_string(missingLine)),
          missingLine_(missingLine)
    {
    }
    int missingLine() const { return missingLine_; }

private:
    int missingLine_;
};

worksheet::ParsedSheet readPrintBuffer(const QString& dataFolder)
{
    worksheet::Result<worksheet::ParsedSheet> read = worksheet::readPrintBuffer(dataFolder);
    if (!read.ok())
        throw PrintStopped(worksheet::describe(read.error()).toStdString());
    return std::move(read).value();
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

using DrawBody = std::function<void()>;

// One document: millimetres, the face, the body, the end. It reads buffer
// lines 1 to lastLine; a buffer without them stops the job before the
// document starts.
void printDocument(const PrintSettings& settings, const worksheet::ParsedSheet& parsed, int lastLine,
                   platform::PrinterPage& page, const DrawBody& body)
{
    if (const std::optional<int> missing = parsed.missingLine(lastLine))
        throw SheetTooShort(*missing);
    Document document(page);
    page.setScaleMode(platform::kScaleModeMillimetres);
    applyPrinterFontRule(page, settings.dialogFaceName);
    body();
    document.end();
}

void drawLayout1Sheet(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double factor)
{
    Module2::PrintSheetText(sheet, page, factor);
    Module2::DrawSheetFrame(page, factor);
}

PrintEnd printJob(const PrintSettings& settings, platform::PrinterPage& page, platform::PrintDialog& dialog,
                  QWidget* dialogParent)
{
    const std::optional<platform::PrintDialogChoice> choice =
        dialog.show(dialogParent, platform::kPrintDialogFlags, layouts::pageSizeOf(settings.paper));
    if (!choice)
        return PrintEnd::Cancelled;
    page.setCopies(choice->copies);
    page.setOrientation(choice->orientation);

    const worksheet::ParsedSheet parsed = readPrintBuffer(settings.dataFolder);
    const worksheet::Worksheet& sheet = parsed.sheet;
    const double factor = layouts::scaleOf(settings.paper);
    constexpr int kQuestionLines = worksheet::kSheetShape.lastQuestionLine();
    constexpr int kAllLines = worksheet::kSheetShape.lineCount();
    if (settings.layout == layouts::SheetLayout::AnswerStrip) {
        printDocument(settings, parsed, settings.answers ? kAllLines : kQuestionLines, page, [&] {
            Module3::PrintSheetText(sheet, page, factor);
            Module3::DrawSheetFrame(page, factor);
            if (settings.answers)
                drawAnswerStrip(sheet, page, factor, answerColour(settings));
        });
        return PrintEnd::Printed;
    }
    printDocument(settings, parsed, kQuestionLines, page, [&] { drawLayout1Sheet(sheet, page, factor); });
    if (settings.answers) {
        printDocument(settings, parsed, kAllLines, page, [&] {
            drawLayout1Sheet(sheet, page, factor);
            printAnswerSheetAnswers(sheet, page, factor, answerColour(settings));
        });
    }
    return PrintEnd::Printed;
}

}  // namespace

platform::Result<PrintEnd, QString> runPrintCommand(const PrintSettings& settings, platform::PrinterPage& page,
                                                    platform::PrintDialog& dialog, QWidget* dialogParent)
{
    // A missing or short buffer and every printer failure end here, as the
    // cause the caller shows.
    try {
        return printJob(settings, page, dialog, dialogParent);
    } catch (const SheetTooShort& error) {
        return QStringLiteral("印刷するデータに%1行目がありません。").arg(error.missingLine());
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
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
