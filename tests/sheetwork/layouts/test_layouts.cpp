// Module2 and Module3 against the sheet's measurements, read from the marks
// they build.

#include "sheetwork/layouts/sheet_layout.h"
#include "sheetwork/worksheet_files/print_buffer.h"
#include "tests/support/sheet_fixture.h"

#include <functional>

using sheet_fixture::DataFolder;
using sheet_fixture::Drawn;
using sheet_fixture::Placed;

namespace {

// Bundles what the tests need to run one layout and predict its marks: the two drawing procedures
// and the vertical step between successive question rows.
struct Layout {
    const char* name;
    std::function<void(const worksheet::Worksheet&, platform::MarkBuilder&)> printSheetText;
    std::function<void(platform::MarkBuilder&)> drawSheetFrame;
    double rowPitch;  // from the row tables: 67 - 48 and 64 - 48
};

// Module2 steps 19 per row, so question row 10 is placed at 48 + 19 × 9 = 219.
const Layout kLayout1{"Module2", Module2::PrintSheetText, Module2::DrawSheetFrame, 19};
// Module3 steps 16 per row, so question row 10 is placed at 48 + 16 × 9 = 192.
const Layout kLayout2{"Module3", Module3::PrintSheetText, Module3::DrawSheetFrame, 16};

// The folder's print buffer, parsed as the print job parses it.
worksheet::ParsedSheet readBuffer(const DataFolder& folder)
{
    // Parses the buffer in the folder. On failure the EXPECT records it and an empty ParsedSheet
    // is returned, so the caller's checks go on and report mismatches.
    auto read = worksheet::readPrintBuffer(folder.path());
    EXPECT_TRUE(read.ok());
    return read.ok() ? read.value() : worksheet::ParsedSheet{};
}

sheet_fixture::Reading readMarks(platform::MarkBuilder& page)
{
    // What page.take() returns is wrapped as the only document of a one-document list.
    return sheet_fixture::read({page.take()});
}

float at(double base, double f)
{
    // Scales a table coordinate by the paper factor and casts it to float, as the marks store it;
    // for example at(18, 1.17) = 21.06.
    return static_cast<float>(base * f);
}

// Row numbers 1 to 10 as circled numerals, indexed by k - 1.
const QStringList kCircled = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩"};

// The texts both procedures print, in order, straight from the tables.
std::vector<Placed> expectedTexts(const QStringList& sheet, double f, double pitch)
{
    // The text position of question row k; with pitch 16, row 3 is at 48 + 32 = 80.
    auto y = [&](int k) { return 48 + pitch * (k - 1); };
    const QRgb black = qRgb(0, 0, 0);
    // The three heading lines come first: sheet[0] at size 16, and sheet[1] and sheet[2] at size
    // 12, slightly to the left.
    std::vector<Placed> texts = {{0, at(18, f), at(17, f), at(16, f), black, sheet[0], {}},
                                 {0, at(18, f), at(26, f), at(12, f), black, sheet[1], {}},
                                 {0, at(15, f), at(35, f), at(12, f), black, sheet[2], {}}};
    // Questions come from sheet[3] to sheet[12], so the sheet needs at least 13 lines.
    for (int k = 1; k <= 10; ++k)
        texts.push_back({0, at(19, f), at(y(k), f), at(12, f), black, sheet[2 + k], {}});
    // Three fixed labels at size 11 follow the questions.
    texts.push_back({0, at(80, f), at(18, f), at(11, f), black, "前", {}});
    texts.push_back({0, at(80, f), at(26, f), at(11, f), black, "名", {}});
    texts.push_back({0, at(155, f), at(16, f), at(11, f), black, "点", {}});
    for (int k = 1; k <= 10; ++k)
        texts.push_back({0, at(13, f), at(y(k), f), at(12, f), black, kCircled[k - 1], {}});
    for (int k = 1; k <= 10; ++k)
        texts.push_back({0, at(111, f), at(y(k), f), at(12, f), black, kCircled[k - 1], {}});
    return texts;
}

// Seven heading-frame segments come first, then two boxes for each question row.
std::vector<Drawn> expectedLines(double f, double pitch)
{
    const QRgb black = qRgb(0, 0, 0);
    // Every segment is solid and black; only its width and end points vary.
    auto segment = [&](int width, double x1, double y1, double x2, double y2) {
        return Drawn{0,         platform::LineMode::Segment,
                     width,     platform::DrawStyle::Solid,
                     at(x1, f), at(y1, f),
                     at(x2, f), at(y2, f),
                     black};
    };
    // Width 6 for the outer rectangle of the heading and its divider at x 79, width 3 for the
    // dividers at x 85 and x 143.
    std::vector<Drawn> lines = {segment(6, 15, 15, 160, 15),  segment(6, 15, 15, 15, 33), segment(6, 15, 33, 160, 33),
                                segment(6, 160, 15, 160, 33), segment(6, 79, 15, 79, 33), segment(3, 85, 15, 85, 33),
                                segment(3, 143, 15, 143, 33)};
    for (int k = 1; k <= 10; ++k) {
        // A box starts 5 units above its row's text and is 14 high; for Module2, row 10 gives t =
        // 43 + 171 = 214, ending at 228.
        const double t = 43 + pitch * (k - 1);
        lines.push_back({0, platform::LineMode::Box, 1, platform::DrawStyle::Solid, at(116, f), at(t, f), at(160, f),
                         at(t + 14, f), black});
        // The narrow box is drawn after the wide one in each row, so the last line of a frame is
        // row 10's narrow box.
        lines.push_back({0, platform::LineMode::Box, 1, platform::DrawStyle::Solid, at(110, f), at(t, f), at(116, f),
                         at(t + 14, f), black});
    }
    return lines;
}

// Compares text, position and size only; face and colour are checked in
// FrameLeavesSize12WidthOneSolid.
void expectSameTexts(const std::vector<Placed>& actual, const std::vector<Placed>& expected)
{
    // ASSERT stops the comparison when the counts differ, so the indexed loop stays in range.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].text, expected[i].text);
        // Exact float equality holds because both sides are computed by the same float cast of
        // base times factor.
        EXPECT_EQ(actual[i].x, expected[i].x);
        EXPECT_EQ(actual[i].y, expected[i].y);
        EXPECT_EQ(actual[i].size, expected[i].size);
    }
}

void expectSameLines(const std::vector<Drawn>& actual, const std::vector<Drawn>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].mode, expected[i].mode);
        EXPECT_EQ(actual[i].width, expected[i].width);
        EXPECT_EQ(actual[i].style, expected[i].style);
        EXPECT_EQ(actual[i].x1, expected[i].x1);
        EXPECT_EQ(actual[i].y1, expected[i].y1);
        EXPECT_EQ(actual[i].x2, expected[i].x2);
        EXPECT_EQ(actual[i].y2, expected[i].y2);
        EXPECT_EQ(actual[i].colour, expected[i].colour);
    }
}

}  // namespace

TEST(Layouts, DrawTheTablesOfBothLayoutsOnEveryPaperSize)
{
    DataFolder folder;
    const QStringList sheet = sheet_fixture::sampleSheet();
    folder.load("sheet.dat", sheet);
    for (const Layout* layout : {&kLayout1, &kLayout2}) {
        // Four scale factors including 1.0; each gets a fresh MarkBuilder, so no marks carry over
        // between runs.
        for (double f : {1.17, 0.82, 1.0, 0.7}) {
            SCOPED_TRACE(std::string(layout->name) + " f=" + std::to_string(f));
            platform::MarkBuilder page({}, f);
            layout->printSheetText(readBuffer(folder).sheet, page);
            layout->drawSheetFrame(page);

            const sheet_fixture::Reading reading = readMarks(page);
            expectSameTexts(reading.texts, expectedTexts(sheet, f, layout->rowPitch));
            expectSameLines(reading.lines, expectedLines(f, layout->rowPitch));
        }
    }
}

TEST(Layouts, HeadingLineOneScalesWithThePaper)
{
    struct Case {
        double f;
        float x, y, size;
    };
    // The expected values are the table numbers times the factor, e.g. 18, 17 and 16 × 1.17 give
    // 21.06, 19.89 and 18.72.
    const Case cases[] = {{1.0, 18, 17, 16}, {1.17, 21.06f, 19.89f, 18.72f}, {0.7, 12.6f, 11.9f, 11.2f}};
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        platform::MarkBuilder page({}, c.f);
        Module2::PrintSheetText(readBuffer(folder).sheet, page);
        // at(0) is the first heading line; it throws if no text was printed.
        const Placed first = readMarks(page).texts.at(0);
        EXPECT_FLOAT_EQ(first.x, c.x);
        EXPECT_FLOAT_EQ(first.y, c.y);
        EXPECT_FLOAT_EQ(first.size, c.size);
    }
}

TEST(Layouts, RowsOfLayout2EndAt201AndOfLayout1At228)
{
    // 228 = 43 + 19 × 9 + 14 and 201 = 43 + 16 × 9 + 14; the builder has no factor given, and the
    // expected values are the unscaled numbers.
    for (const auto& [layout, lastBoxEnd] : {std::pair{&kLayout1, 228.0f}, std::pair{&kLayout2, 201.0f}}) {
        platform::MarkBuilder page;
        layout->drawSheetFrame(page);
        EXPECT_EQ(readMarks(page).lines.back().y2, lastBoxEnd) << layout->name;
    }
}

TEST(Layouts, FrameLeavesSize12WidthOneSolid)
{
    platform::TextStyle inForce;
    inForce.faceName = QStringLiteral("@IPAex明朝");
    inForce.colour = qRgb(0, 0, 255);
    platform::MarkBuilder page(inForce, 0.82);
    Module3::DrawSheetFrame(page);
    // After the frame, the text size in force is 12 scaled by 0.82, i.e. 9.84, and the pen is one
    // dot wide and solid.
    EXPECT_EQ(page.textStyle().points, at(12, 0.82));
    EXPECT_EQ(page.pen().dots, 1);
    EXPECT_EQ(page.pen().style, platform::DrawStyle::Solid);
    // The layout never changes the colour or face in force; its lines are black.
    const sheet_fixture::Reading reading = readMarks(page);
    // Any text the frame places keeps the face and colour given to the builder.
    for (const Placed& text : reading.texts) {
        EXPECT_EQ(text.style.faceName, inForce.faceName) << text.text.toStdString();
        EXPECT_EQ(text.colour, inForce.colour) << text.text.toStdString();
    }
    for (const Drawn& line : reading.lines)
        EXPECT_EQ(line.colour, qRgb(0, 0, 0));
}

TEST(Layouts, PrintTheThirteenLinesOfTheSheetUnchanged)
{
    DataFolder folder;
    QStringList sheet = sheet_fixture::sampleSheet();
    sheet[1] = QString();  // an empty heading line
    sheet[4] = QStringLiteral("  前後に空白  ");  // kept as it is
    sheet[5] = QString(60, QChar(u'長'));  // runs on over the boxes
    folder.load("sheet.dat", sheet);

    for (const Layout* layout : {&kLayout1, &kLayout2}) {
        platform::MarkBuilder page;
        // Parsed afresh for each layout from the same folder.
        const worksheet::ParsedSheet buffer = readBuffer(folder);
        EXPECT_EQ(buffer.lineCount, 24);  // the file's 23 lines and the empty one a load adds
        layout->printSheetText(buffer.sheet, page);

        const auto texts = readMarks(page).texts;
        // Without the frame, only the 3 headings and 10 questions are printed, in sheet order.
        ASSERT_EQ(texts.size(), 13u);
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(texts[i].text, sheet[i]) << i;
        // The empty line is still placed: its position is set before an empty print.
        EXPECT_EQ(texts[1].x, 18.0f);
        EXPECT_EQ(texts[1].y, 26.0f);
    }
}

TEST(Layouts, ShortBufferSaysWhichLineIsMissing)
{
    DataFolder folder;
    // The first 11 sample lines only, so the buffer ends before the last questions.
    folder.load("short.dat", sheet_fixture::sampleSheet().mid(0, 11));  // buffer: 11 lines and an empty one
    const worksheet::ParsedSheet buffer = readBuffer(folder);
    EXPECT_EQ(buffer.lineCount, 12);
    // The last question line is missing.
    EXPECT_TRUE(buffer.missingLine(worksheet::kSheetShape.lastQuestionLine()));  // no questions
    EXPECT_EQ(buffer.missingLine(13), 13);
    EXPECT_EQ(buffer.missingLine(12), std::nullopt);
    EXPECT_EQ(buffer.sheet.questions[7].text, sheet_fixture::sampleSheet()[10]);
    EXPECT_EQ(buffer.sheet.questions[8].text, QString());
}
