/*
 * Runs the print command. The dialog is asked for copies and orientation, then the print buffer in
 * the data folder is read. The sheet is optionally turned into its reading test through MeCab,
 * laid out into sheet documents and sent to the printer page. printerFont is state shared across
 * calls: the font command writes it, and printSheet sets its face by the printer font rule and
 * resets its colour to black once answers were laid out. Failures come back as Japanese messages.
 * A PrinterPageError from the dialog or the page is caught and returned as its text.
 */
#include "print_command.h"

#include "sheetwork/layouts/sheet_layout.h"
#include "sheetwork/readings/mecab_reader.h"
#include "sheetwork/readings/reading_test.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "sheetwork/worksheet_files/print_buffer.h"

#include <algorithm>

namespace printing {

namespace {

// Used for the answers' colour only when settings.answersInRed is set; otherwise they are black.
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlack = qRgb(0, 0, 0);

// One message serves both a missing question line, where nothing is printed, and a missing answer
// line, where the documents before the answers are printed first.
QString lineMissing(int lineNumber)
{
    return QStringLiteral("印刷するデータに%1行目がありません。").arg(lineNumber);
}

// The face a print uses, by the printer font rule.
QString printerFace(const platform::TextStyle& printerFont, const QString& dialogFaceName)
{
    // For example, printer face "A" with dialog face "A" gives "A"; printer face "A" with dialog
    // face "B" gives kDefaultVerticalFace.
    return dialogFaceInForce(printerFont, dialogFaceName) ? dialogFaceName : platform::kDefaultVerticalFace;
}

layouts::SheetOptions sheetOptions(const PrintSettings& settings, const platform::TextStyle& printerFont,
                                   const layouts::Sidelines& sidelines)
{
    return layouts::SheetOptions{settings.answers, settings.answersInRed ? kRed : kBlack, printerFont, sidelines};
}

// Question k of the test fills slot k of the sheet, sidelines and notTurned arrays alike. A
// question with no sideline leaves its sideline slot default-constructed.
SheetToPrint readingTestToPrint(const readings::ReadingSheet& test)
{
    SheetToPrint printed;
    printed.sheet.heading = test.heading;
    for (std::size_t k = 0; k < test.questions.size(); ++k) {
        const readings::ReadingQuestion& question = test.questions[k];
        printed.sheet.questions[k] = {question.text, question.answer};
        if (question.sideline)
            printed.sidelines[k] = layouts::Sideline{question.sideline->start, question.sideline->length};
        printed.notTurned[k] = question.notTurned;
    }
    return printed;
}

// The documents before the first that prints answers.
std::vector<platform::PageDocument> withoutAnswers(const std::vector<layouts::SheetDocument>& documents)
{
    // Stops at the first document that prints answers, so any later document is dropped even if it
    // prints none; [questions, answers, questions] gives [questions].
    std::vector<platform::PageDocument> before;
    for (const layouts::SheetDocument& document : documents) {
        if (document.printsAnswers)
            break;
        before.push_back(document.page);
    }
    return before;
}

// Takes the documents by value so that each page can be moved out rather than copied.
std::vector<platform::PageDocument> pagesOf(std::vector<layouts::SheetDocument> documents)
{
    std::vector<platform::PageDocument> pages;
    for (layouts::SheetDocument& document : documents)
        pages.push_back(std::move(document.page));
    return pages;
}

}  // namespace

platform::Result<SheetToPrint, QString> sheetToPrint(const worksheet::Worksheet& sheet, bool readingTest)
{
    // A writing test passes the sheet through with empty sidelines and empty notTurned reasons;
    // only the reading test needs MeCab.
    if (!readingTest)
        return SheetToPrint{sheet, {}, {}};
    readings::Mecab* mecab = readings::installedMecab();
    if (!mecab)
        return readings::kDictionaryMissing;
    return readingTestToPrint(readings::readingTest(sheet, *mecab));
}

platform::Status<QString> printSheet(const worksheet::ParsedSheet& buffer, const PrintSettings& settings,
                                     platform::TextStyle& printerFont, platform::PrinterPage& page,
                                     const platform::JobSettings& job)
{
    // The face is set before any check, so even a print that fails below leaves printerFont
    // holding the face the rule chose.
    printerFont.faceName = printerFace(printerFont, settings.dialogFaceName);
    // A missing question line ends the print before layout: nothing is sent to the page.
    if (const std::optional<int> missing = buffer.missingLine(worksheet::kSheetShape.lastQuestionLine()))
        return lineMissing(*missing);
    const platform::Result<SheetToPrint, QString> toPrint = sheetToPrint(buffer.sheet, settings.readingTest);
    if (!toPrint.ok())
        return toPrint.error();
    std::vector<layouts::SheetDocument> documents = layouts::layOut(
        settings.layout, toPrint.value().sheet, sheetOptions(settings, printerFont, toPrint.value().sidelines),
        layouts::paperSize(settings.paper));
    // The answers' colour ends with them: the next sheet's texts are black.
    if (std::any_of(documents.begin(), documents.end(), [](const auto& document) { return document.printsAnswers; }))
        printerFont.colour = kBlack;

    // Answer lines are checked only when answers are asked for. The layout above already included
    // them, so a missing answer line trims the printable pages afterwards.
    const std::optional<int> missingAnswer =
        settings.answers ? buffer.missingLine(worksheet::kSheetShape.lineCount()) : std::nullopt;
    const std::vector<platform::PageDocument> printable =
        missingAnswer ? withoutAnswers(documents) : pagesOf(std::move(documents));
    try {
        // When every document prints answers and an answer line is missing, printable is empty and
        // the page is never called; the missing line is still reported below.
        if (!printable.empty())
            page.print(printable, job);
    } catch (const platform::PrinterPageError& error) {
        return QString::fromStdString(error.what());
    }
    // Reached after the documents before the answers were printed, so the caller learns of the
    // missing answer line even though part of the sheet went out.
    if (missingAnswer)
        return lineMissing(*missingAnswer);
    return {};
}

// The dialog comes first, opened on the paper's page size, so a cancel never touches the disk.
// After OK, an absent print buffer is NothingLoaded rather than an error.
platform::Result<PrintEnd, QString> runPrintCommand(const PrintSettings& settings, platform::TextStyle& printerFont,
                                                    platform::PrinterPage& page, platform::PrintDialog& dialog,
                                                    QWidget* dialogParent)
{
    std::optional<platform::PrintDialogChoice> choice;
    try {
        choice = dialog.show(dialogParent, platform::kPrintDialogFlags, layouts::pageSizeOf(settings.paper));
    } catch (const platform::PrinterPageError& error) {
        return QString::fromStdString(error.what());
    }
    if (!choice)
        return PrintEnd::Cancelled;
    const worksheet::Result<worksheet::ParsedSheet> buffer = worksheet::readPrintBuffer(settings.dataFolder);
    // Only NotFound maps to NothingLoaded; any other read failure is described as an error.
    if (!buffer.ok() && buffer.error().kind == worksheet::FileError::Kind::NotFound)
        return PrintEnd::NothingLoaded;
    if (!buffer.ok())
        return worksheet::describe(buffer.error());
    const platform::Status<QString> printed =
        printSheet(buffer.value(), settings, printerFont, page, {choice->copies, choice->orientation});
    if (!printed.ok())
        return printed.error();
    return PrintEnd::Printed;
}

// An exact string comparison: any difference in the name makes the dialog's face not in force.
bool dialogFaceInForce(const platform::TextStyle& printerFont, const QString& dialogFaceName)
{
    return printerFont.faceName == dialogFaceName;
}

std::optional<platform::FontChoice> runFontCommand(platform::TextStyle& printerFont, platform::FontDialog& dialog,
                                                   QWidget* dialogParent, const QString& heldFaceName)
{
    // The dialog opens on the face the next print would use, by the same rule as printSheet.
    std::optional<platform::FontChoice> choice =
        dialog.show(dialogParent, platform::kFontDialogFlags, printerFace(printerFont, heldFaceName));
    if (!choice || !copyFontChoice(*choice, printerFont))
        return std::nullopt;
    return choice;
}

// The face is copied before the size check. A choice whose size is not greater than zero therefore
// changes the face but leaves points, style and colour as they were, and runFontCommand then
// returns nothing.
bool copyFontChoice(const platform::FontChoice& choice, platform::TextStyle& printerFont)
{
    printerFont.faceName = choice.faceName;
    if (!(choice.size > 0))
        return false;
    printerFont.points = choice.size;
    printerFont.bold = choice.bold;
    printerFont.italic = choice.italic;
    printerFont.strikethru = choice.strikethru;
    printerFont.underline = choice.underline;
    printerFont.colour = choice.colour;
    return true;
}

}  // namespace printing
