// A sheet of each layout printed into a PDF file and read back: positions of
// texts and frame lines within 0.3 mm of the sheet tables (A4, factor 1.17),
// and the texts as the data file holds them.

#include "platform/print_dialog/unattended_print_dialog.h"
#include "platform/printer_page/pdf_file_page.h"
#include "sheetwork/printing/print_command.h"
#include "tests/support/pdf_readback.h"
#include "tests/support/sheet_fixture.h"

#include <QRegularExpression>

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
    platform::PdfFilePage page(pdf, QPageSize(QPageSize::A4));
    platform::TextStyle font;
    platform::UnattendedPrintDialog dialog;
    printing::PrintSettings settings;
    settings.dataFolder = folder.path();
    settings.layout = layout == 1 ? layouts::SheetLayout::AnswerStrip : layouts::SheetLayout::AnswerSheet;
    settings.answers = true;
    settings.answersInRed = true;
    const auto printed = printing::runPrintCommand(settings, font, page, dialog, nullptr);
    if (!printed.ok() || printed.value() != printing::PrintEnd::Printed)
        return QStringLiteral("print job failed");
    page.commit();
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

// Every word pdftotext -bbox finds, with its extent along x, in millimetres.
struct WordBox {
    int page;
    double left, right, top;
    QString text;
};

std::vector<WordBox> wordBoxes(const QString& pdf)
{
    const QString xml = QString::fromUtf8(readback::run("pdftotext", {"-bbox", pdf, "-"}));
    const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    std::vector<WordBox> boxes;
    int page = 0;
    constexpr double kMmPerPoint = 25.4 / 72;
    for (auto match = tag.globalMatch(xml); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        boxes.push_back({page, m.captured(1).toDouble() * kMmPerPoint, m.captured(3).toDouble() * kMmPerPoint,
                         m.captured(2).toDouble() * kMmPerPoint, m.captured(4)});
    }
    return boxes;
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

// A question, a heading and answers longer than their places are set closer
// to end inside them (before the number box, in the answer box, before the
// next answer of the strip or its rule's end), every character still there;
// a line that fits keeps one em per character.
TEST(PdfSheet, LongLinesEndInsideTheirPlaces)
{
    QStringList sheet = sheet_fixture::sampleSheet();
    sheet[0] = QString(14, QChar(0x6f22));  // 漢 × 14 at 16 pt: 79 mm of room holds 10.8
    sheet[5] = QStringLiteral("かわのながれがとてもはやくてあぶないのでちかづかないようにしましょう");  // 33
    sheet[15] = QString(12, QChar(0x5ddd));  // answer 3: 川 × 12
    sheet[17] = QString(12, QChar(0x6797));  // answer 5, the strip's last column: 林 × 12
    sheet[4] = QStringLiteral("山川山川山");  // question 2 fits
    sheet_fixture::DataFolder folder;
    folder.load("long.dat", sheet);
    struct Case {
        int layout, page, dataLine;
        double x, endX;  // base mm: where the line begins and its place ends
    };
    const Case cases[] = {
        {0, 1, 1, 18, 79}, {0, 1, 6, 19, 110}, {0, 2, 16, 120, 160}, {0, 2, 18, 120, 160},
        {1, 1, 1, 18, 79}, {1, 1, 6, 19, 110}, {1, 1, 16, 75, 105},  {1, 1, 18, 135, 160},
    };
    std::vector<WordBox> printed[2];
    for (int layout : {0, 1}) {
        const QString pdf = folder.path() + QStringLiteral("/long%1.pdf").arg(layout);
        ASSERT_EQ(printSheet(folder, pdf, layout), QString());
        printed[layout] = wordBoxes(pdf);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout + 1 << ", data line " << c.dataLine);
        const QString text = sheet[c.dataLine - 1];
        const auto found = std::find_if(printed[c.layout].begin(), printed[c.layout].end(),
                                        [&](const WordBox& w) { return w.page == c.page && w.text == text; });
        ASSERT_NE(found, printed[c.layout].end()) << "not read back whole";
        EXPECT_NEAR(found->left, c.x * kA4, kTolerance);
        EXPECT_LT(found->right, c.endX * kA4);
        EXPECT_GT(found->right - found->left, (c.endX - c.x) * kA4 * 0.8) << "set closer than it needs";
    }
    // Question 2 fits: as before, one em of 12 pt per character.
    for (const std::vector<WordBox>& words : printed) {
        const auto question2 = std::find_if(words.begin(), words.end(),
                                            [&](const WordBox& w) { return w.page == 1 && w.text == sheet[4]; });
        ASSERT_NE(question2, words.end());
        EXPECT_NEAR(question2->left, 19 * kA4, kTolerance);
        EXPECT_NEAR(question2->right - question2->left, 5 * 12 * kA4 * 25.4 / 72, kTolerance);
    }
}
