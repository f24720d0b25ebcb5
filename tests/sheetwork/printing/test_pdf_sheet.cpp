// A sheet of each layout printed into a PDF file and read back: positions of
// texts and frame lines within 0.3 mm of the sheet tables (A4, factor 1.17),
// and the texts as the data file holds them.

#include "platform/print_dialog/unattended_print_dialog.h"
#include "platform/printer_page/qt_printer_page.h"
#include "sheetwork/printing/print_command.h"
#include "tests/support/pdf_readback.h"
#include "tests/support/sheet_fixture.h"

namespace {

constexpr double kA4 = 1.17;
constexpr double kTolerance = 0.3;

struct TextAt {
    int page;
    double x, y, xLimit;  // base millimetres; xLimit ends the line's room
    int dataLine;  // 1-based line of the data file
};

struct RuleAt {
    int page;
    double x0, x1;  // columns tried, base mm: a dotted rule has gaps
    double y;  // base mm
};

QString withoutSpaces(QString text)
{
    return text.remove(QChar(u'　')).remove(QChar(u' '));
}

QString printSheet(const sheet_fixture::DataFolder& folder, const QString& pdf, int layout)
{
    auto page = platform::QtPrinterPage::forPdfFile(pdf, QPageSize(QPageSize::A4));
    platform::TextStyle font;
    platform::UnattendedPrintDialog dialog(*page);
    printing::PrintSettings settings;
    settings.dataFolder = folder.path();
    settings.layout = layout == 1 ? layouts::SheetLayout::AnswerStrip : layouts::SheetLayout::AnswerSheet;
    settings.answers = true;
    settings.answersInRed = true;
    const auto printed = printing::runPrintCommand(settings, font, *page, dialog, nullptr);
    if (!printed.ok() || printed.value() != printing::PrintEnd::Printed)
        return QStringLiteral("print job failed");
    page->commit();
    return {};
}

void expectTexts(const QString& pdf, const QStringList& sheet, const std::vector<TextAt>& expected)
{
    const auto words = readback::words(pdf);
    ASSERT_FALSE(words.empty());
    for (const TextAt& e : expected) {
        SCOPED_TRACE(testing::Message() << "data line " << e.dataLine << " page " << e.page);
        const auto text = readback::lineAt(words, e.page, e.x * kA4, e.y * kA4, e.xLimit * kA4, kTolerance);
        ASSERT_TRUE(text) << "nothing within 0.3 mm of (" << e.x * kA4 << ", " << e.y * kA4 << ")";
        EXPECT_EQ(*text, withoutSpaces(sheet[e.dataLine - 1]));
    }
}

void expectRules(const QString& pdf, const std::vector<RuleAt>& expected)
{
    for (const RuleAt& rule : expected) {
        SCOPED_TRACE(testing::Message() << "rule at y " << rule.y);
        const readback::PageRaster raster(pdf, rule.page);
        ASSERT_TRUE(raster.valid());
        std::optional<double> centre;
        for (double x = rule.x0; x <= rule.x1 && !centre; x += 0.1)
            centre = raster.darkCentreInColumn(x * kA4, rule.y * kA4 - 1.5, rule.y * kA4 + 1.5);
        ASSERT_TRUE(centre);
        EXPECT_NEAR(*centre, rule.y * kA4, kTolerance);
    }
}

}  // namespace

TEST(PdfSheet, Layout1QuestionSheetAndAnswerSheet)
{
    sheet_fixture::DataFolder folder;
    const QStringList sheet = sheet_fixture::sampleSheet();
    folder.load("sheet.dat", sheet);
    const QString pdf = folder.path() + "/layout1.pdf";
    ASSERT_EQ(printSheet(folder, pdf, 0), QString());
    EXPECT_TRUE(readback::run("pdfinfo", {pdf}).contains("Pages:           2"));

    expectTexts(pdf, sheet,
                {
                    {1, 18, 17, 79, 1},
                    {1, 18, 26, 79, 2},
                    {1, 15, 35, 110, 3},
                    {1, 19, 48, 110, 4},
                    {1, 19, 219, 110, 13},
                    {2, 19, 48, 110, 4},  // the same sheet again
                    {2, 120, 48, 160, 14},
                    {2, 120, 219, 160, 23},  // answers in the boxes
                });
    // No answers on the question sheet.
    EXPECT_FALSE(readback::lineAt(readback::words(pdf), 1, 120 * kA4, 48 * kA4, 160 * kA4));
    expectRules(pdf,
                {
                    {1, 50, 50, 15},  // header frame, top
                    {1, 130, 130, 43},  // answer box 1, top edge
                    {1, 130, 130, 228},  // answer box 10, bottom edge
                });
}

TEST(PdfSheet, Layout2WithAnswerStrip)
{
    sheet_fixture::DataFolder folder;
    const QStringList sheet = sheet_fixture::sampleSheet();
    folder.load("sheet.dat", sheet);
    const QString pdf = folder.path() + "/layout2.pdf";
    ASSERT_EQ(printSheet(folder, pdf, 1), QString());
    EXPECT_TRUE(readback::run("pdfinfo", {pdf}).contains("Pages:           1"));

    expectTexts(pdf, sheet,
                {
                    {1, 18, 17, 79, 1},
                    {1, 15, 35, 110, 3},
                    {1, 19, 64, 110, 5},
                    {1, 19, 192, 110, 13},
                    {1, 15, 220, 45, 14},
                    {1, 135, 220, 160, 18},
                    {1, 15, 225, 45, 19},
                    {1, 135, 225, 160, 23},
                });
    expectRules(pdf,
                {
                    {1, 50, 50, 15},  // header frame, top
                    {1, 130, 130, 201},  // answer box 10, bottom edge
                    {1, 20, 40, 215},  // the dotted rule
                });
}
