// The printer page drawn into PDF files and read back: where texts and
// lines land, how vertical lines look and read, and when the file appears.

#include "platform/printer_page/mark_builder.h"
#include "platform/printer_page/pdf_file_page.h"
#include "platform/printer_page/qt_printer_page.h"
#include "tests/support/pdf_readback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::DrawStyle;
using platform::LineMode;
using platform::PrinterPageError;
using platform::QtPrinterPage;

constexpr double kTolerance = 0.2;  // mm
constexpr double kPointMm = 25.4 / 72;
constexpr double kDotMm = 25.4 / 300;

struct PlacedText {
    QString face;
    float x, y, points;
    QString text;
};

void print(platform::MarkBuilder& marks, const PlacedText& placed)
{
    platform::TextStyle style = marks.textStyle();
    style.faceName = placed.face;
    style.points = placed.points;
    marks.setTextStyle(style);
    marks.setX(placed.x);
    marks.setY(placed.y);
    marks.print(placed.text);
}

// One document of the texts.
platform::PageDocument documentOf(const std::vector<PlacedText>& texts)
{
    platform::MarkBuilder marks;
    for (const PlacedText& placed : texts)
        print(marks, placed);
    return marks.take();
}

const readback::TextLine* findLine(const readback::Page& page, const QString& text)
{
    for (const readback::TextLine& line : page.lines)
        if (line.text == text)
            return &line;
    return nullptr;
}

const QString kVertical = QStringLiteral("@ＭＳ 明朝");
const QString kHorizontal = QStringLiteral("ＭＳ 明朝");

struct PdfCase {
    const char* name;
    QPageSize pageSize;
    QSizeF pageMm;
    std::vector<std::vector<PlacedText>> documents;
};

class PdfPlacement : public testing::TestWithParam<PdfCase> {};

// Every text comes back as one line of the same characters, its cell's
// top-left corner where it was asked, on the page of its document.
TEST_P(PdfPlacement, TextsReadBackAtTheirPlaces)
{
    const PdfCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.pdf");
    auto page = std::make_unique<platform::PdfFilePage>(path, c.pageSize);
    std::vector<platform::PageDocument> documents;
    for (const auto& texts : c.documents)
        documents.push_back(documentOf(texts));
    page->print(documents, {});
    page->commit();

    const std::vector<readback::Page> pages = readback::readPages(path);
    ASSERT_EQ(pages.size(), c.documents.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_NEAR(pages[p].mm.width(), c.pageMm.width(), 0.5);
        EXPECT_NEAR(pages[p].mm.height(), c.pageMm.height(), 0.5);
        EXPECT_EQ(pages[p].lines.size(), c.documents[p].size());
        for (const PlacedText& placed : c.documents[p]) {
            SCOPED_TRACE(placed.text.toStdString());
            const readback::TextLine* line = findLine(pages[p], placed.text);
            ASSERT_NE(line, nullptr);
            EXPECT_NEAR(line->mm.left(), placed.x, kTolerance);
            EXPECT_NEAR(line->mm.top(), placed.y, kTolerance);
            // One em high: the cell of the size asked for.
            EXPECT_NEAR(line->mm.height(), placed.points * kPointMm, kTolerance);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfPlacement,
    testing::Values(
        PdfCase{
            "HorizontalFaceA4",
            QPageSize(QPageSize::A4),
            QSizeF(210, 297),
            {{{kHorizontal, 20, 30, 12, "ひらがなとKanji、横書き。"}, {"IPAexMincho", 40.5f, 120.25f, 9, "解答 12"}}}},
        PdfCase{"VerticalFaceA4",
                QPageSize(QPageSize::A4),
                QSizeF(210, 297),
                {{{kVertical, 25, 60, 12, "漢字の「読み」テスト、ちょっとまってー。"},
                  {kVertical, 21.06f, 19.89f, 18.72f, "三年（２）組"},
                  {kVertical, 15, 220, 9, "ABC と 123 まじり"}}}},
        PdfCase{"JisB5",
                QPageSize(QPageSize::JisB5),
                QSizeF(182, 257),
                {{{kVertical, 18, 17, 16, "漢字テスト"}, {kVertical, 120, 219, 12, "こたえ"}}}},
        PdfCase{"JisB6", QPageSize(QPageSize::JisB6), QSizeF(128, 182), {{{kVertical, 12.6f, 11.9f, 11.2f, "見出し"}}}},
        PdfCase{"TwoDocumentsTwoPages",
                QPageSize(QPageSize::A5),
                QSizeF(148, 210),
                {{{kVertical, 14.76f, 13.94f, 13.12f, "問題の紙"}}, {{kVertical, 98.4f, 39.36f, 9.84f, "答えの紙"}}}}),
    [](const testing::TestParamInfo<PdfCase>& info) { return std::string(info.param.name); });

class PdfDrawing : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("page.pdf");
    std::unique_ptr<platform::PdfFilePage> page =
        std::make_unique<platform::PdfFilePage>(path, QPageSize(QPageSize::A4));
    platform::MarkBuilder marks;
    static constexpr int kDpi = 508;  // 20 pixels to the millimetre

    readback::Raster finish(const QRectF& regionMm)
    {
        page->print({marks.take()}, {});
        page->commit();
        return readback::rasterize(path, 1, kDpi, regionMm);
    }
};

// Segments and boxes land on their millimetres, in widths of 1/300 inch.
TEST_F(PdfDrawing, LinesLandOnTheirMillimetres)
{
    marks.setPen({6, DrawStyle::Solid});
    marks.line(LineMode::Segment, 20, 100, 120, 100, 0);
    marks.setPen({3, DrawStyle::Solid});
    marks.line(LineMode::Segment, 150, 40, 150, 90, 0);
    marks.setPen({1, DrawStyle::Solid});
    marks.line(LineMode::Box, 116, 214, 160, 228, qRgb(255, 0, 0));
    const readback::Raster image = finish(QRectF(10, 30, 160, 205));

    const QRectF thick = readback::inkBox(image, QRectF(60, 95, 1, 10));
    EXPECT_NEAR(thick.center().y(), 100, kTolerance);
    EXPECT_NEAR(thick.height(), 6 * kDotMm, 0.1);
    const QRectF thickEnds = readback::inkBox(image, QRectF(10, 99.9, 120, 0.2));
    EXPECT_NEAR(thickEnds.left(), 20, 6 * kDotMm / 2 + kTolerance);  // round cap
    EXPECT_NEAR(thickEnds.right(), 120, 6 * kDotMm / 2 + kTolerance);

    const QRectF middle = readback::inkBox(image, QRectF(145, 60, 10, 1));
    EXPECT_NEAR(middle.center().x(), 150, kTolerance);
    EXPECT_NEAR(middle.width(), 3 * kDotMm, 0.1);

    // The box: its four sides, red ink is darker than the threshold in grey.
    const QRectF box = readback::inkBox(image, QRectF(110, 210, 55, 25), 200);
    EXPECT_NEAR(box.left(), 116, kTolerance);
    EXPECT_NEAR(box.right(), 160, kTolerance);
    EXPECT_NEAR(box.top(), 214, kTolerance);
    EXPECT_NEAR(box.bottom(), 228, kTolerance);
    EXPECT_TRUE(readback::inkBox(image, QRectF(120, 218, 30, 6), 200).isEmpty()) << "a box is not filled";
}

// A dotted line of one dot is made of visible dots: ink and gaps alternate
// many times along it, and the gaps are clear.
TEST_F(PdfDrawing, DottedLineShowsDots)
{
    marks.setPen({1, DrawStyle::Dotted});
    marks.line(LineMode::Segment, 15, 215, 160, 215, qRgb(255, 0, 0));
    const readback::Raster raster = finish(QRectF(10, 214, 155, 2));
    const QRect band = raster.pixelsOf(QRectF(20, 214.5, 130, 1));
    const QImage& image = raster.image;
    int darkest = 255;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            darkest = std::min<int>(darkest, image.pixelColor(x, y).value());
    ASSERT_LT(darkest, 200) << "the line must show";
    int changes = 0, inkedPixels = 0;
    bool inked = false;
    for (int x = band.left(); x <= band.right(); ++x) {
        int value = 255;
        for (int y = band.top(); y <= band.bottom(); ++y)
            value = std::min<int>(value, image.pixelColor(x, y).value());
        const bool now = value < (255 + darkest) / 2;
        changes += now != inked;
        inkedPixels += now;
        inked = now;
    }
    ASSERT_GT(changes, 2 * 100) << "ink and gaps alternate";
    // Dots and gaps long enough for a 300 dpi printer to keep them apart.
    const double dots = changes / 2.0;
    const double dotMm = inkedPixels / dots / raster.pixelsPerMm();
    const double gapMm = (band.width() - inkedPixels) / dots / raster.pixelsPerMm();
    EXPECT_GE(dotMm, 1.5 * kDotMm);
    EXPECT_GE(gapMm, 1.5 * kDotMm);
}

// In a vertical face the vertical forms are used and turned: the long
// vowel mark lies along x, the comma sits at the cell's top-left corner in
// the printer's frame (top-right once the sheet is turned to read).
TEST_F(PdfDrawing, VerticalFormsAreUsedAndTurned)
{
    const float em = 24 * kPointMm;
    print(marks, {kVertical, 20, 50, 24, "ー"});
    print(marks, {kVertical, 20, 80, 24, "、"});
    print(marks, {kVertical, 20, 110, 24, "漢字"});
    print(marks, {kHorizontal, 20, 140, 24, "ー"});
    const readback::Raster image = finish(QRectF(10, 40, 50, 120));

    const QRectF bar = readback::inkBox(image, QRectF(19, 49, em + 2, em + 2));
    EXPECT_GT(bar.width(), 3 * bar.height()) << "vertical ー turned a quarter turn lies along x";
    const QRectF horizontalBar = readback::inkBox(image, QRectF(19, 139, em + 2, em + 2));
    EXPECT_GT(horizontalBar.width(), 3 * horizontalBar.height());

    const QRectF comma = readback::inkBox(image, QRectF(19, 79, em + 2, em + 2));
    EXPECT_LT(comma.center().x(), 20 + em / 2);
    EXPECT_LT(comma.center().y(), 80 + em / 2);

    // Two characters fill two em cells along x and stay within one cell in y.
    const QRectF word = readback::inkBox(image, QRectF(15, 105, 3 * em + 10, em + 10));
    EXPECT_GE(word.left(), 20 - kTolerance);
    EXPECT_LE(word.right(), 20 + 2 * em + kTolerance);
    EXPECT_GT(word.right(), 20 + 1.5 * em);
    EXPECT_GE(word.top(), 110 - kTolerance);
    EXPECT_LE(word.bottom(), 110 + em + kTolerance);
}

int darkPixels(const readback::Raster& raster, const QRectF& regionMm)
{
    const QRect region = raster.pixelsOf(regionMm);
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            count += raster.image.constScanLine(y)[x] < 128;
    return count;
}

// Bold (the Mincho has no bold style) and underline show in a vertical face.
TEST_F(PdfDrawing, BoldAndUnderlineApplyToVerticalFaces)
{
    const float em = 16 * kPointMm;
    print(marks, {kVertical, 20, 40, 16, "漢字かな"});
    platform::TextStyle style = marks.textStyle();
    style.bold = true;
    marks.setTextStyle(style);
    print(marks, {kVertical, 20, 60, 16, "漢字かな"});
    style.bold = false;
    style.underline = true;
    marks.setTextStyle(style);
    print(marks, {kVertical, 20, 80, 16, "漢字かな"});
    const readback::Raster image = finish(QRectF(10, 30, 50, 70));

    const QRectF regular(19, 39, 4 * em + 2, em + 2);
    EXPECT_GT(darkPixels(image, regular.translated(0, 20)), 1.2 * darkPixels(image, regular));
    // The underline: one long run of ink along the line, below the baseline.
    const QRectF underline = readback::inkBox(image, QRectF(19, 80 + 0.9 * em, 4 * em + 2, 0.3 * em));
    EXPECT_NEAR(underline.left(), 20, kTolerance);
    EXPECT_NEAR(underline.width(), 4 * em, kTolerance);
}

// Characters the face lacks come from another Japanese font, never as the
// missing-glyph box: their ink differs from that of a character no font has.
TEST_F(PdfDrawing, RareIdeographsAreNeverBoxes)
{
    const float em = 24 * kPointMm;
    const QString missing = QString::fromUcs4(U"\U0010FFFD");
    print(marks, {kVertical, 20, 40, 24, missing});
    print(marks, {kVertical, 20, 70, 24, QString::fromUcs4(U"\U00020B9F")});  // 𠮟
    print(marks, {kVertical, 20, 100, 24, QString::fromUcs4(U"\U00020BB7")});  // 𠮷
    print(marks, {kHorizontal, 20, 130, 24, QString::fromUcs4(U"\U00020BB7")});
    const readback::Raster image = finish(QRectF(10, 30, 30, 120));

    auto cell = [&](float y) { return image.image.copy(image.pixelsOf(QRectF(20, y, em, em))); };
    const QImage box = cell(40);
    for (float y : {70.f, 100.f, 130.f}) {
        SCOPED_TRACE(y);
        EXPECT_FALSE(readback::inkBox(image, QRectF(20, y, em, em)).isEmpty());
        EXPECT_NE(cell(y), box);
    }
}

// One or two half-width digits between full-width characters stand upright
// side by side in one cell (tate-chu-yoko); three digits stay sideways.
TEST_F(PdfDrawing, OneOrTwoDigitsStandUprightInOneCell)
{
    const float em = 24 * kPointMm;
    print(marks, {kVertical, 20, 40, 24, "第1回"});
    print(marks, {kVertical, 20, 70, 24, "45と"});
    print(marks, {kVertical, 20, 100, 24, "第123回"});
    const readback::Raster image = finish(QRectF(10, 30, 5 * em + 10, 100));

    // 1 is turned with the kanji: its stroke lies along the line, centred
    // across it, and 回 takes the third cell.
    const QRectF one = readback::inkBox(image, QRectF(20 + em, 40, em, em));
    EXPECT_GT(one.width(), 2 * one.height());
    EXPECT_NEAR(one.center().x(), 20 + 1.5 * em, 0.1 * em);
    EXPECT_NEAR(one.center().y(), 40 + 0.5 * em, 0.1 * em);
    EXPECT_TRUE(readback::inkBox(image, QRectF(20 + 1.92 * em, 40, 0.08 * em, em)).isEmpty());
    EXPECT_NEAR(readback::inkBox(image, QRectF(20 + 2 * em, 40, em, em)).center().x(), 20 + 2.5 * em, 0.1 * em);

    // 4 and 5 share the first cell, one beside the other across the line
    // (a clear band between them at the middle of the cell); と is next.
    const QRectF pair = readback::inkBox(image, QRectF(20, 70, em, em));
    EXPECT_GT(pair.height(), 0.6 * em);
    EXPECT_TRUE(readback::inkBox(image, QRectF(20, 70 + 0.48 * em, em, 0.04 * em)).isEmpty());
    EXPECT_TRUE(readback::inkBox(image, QRectF(20 + 0.92 * em, 70, 0.08 * em, em)).isEmpty());
    EXPECT_NEAR(readback::inkBox(image, QRectF(20 + em, 70, em, em)).center().x(), 20 + 1.5 * em, 0.1 * em);

    // Three digits stay sideways, half a cell each: 回 fills the cell that
    // starts after 2.5 cells, and 1 stands across the line.
    EXPECT_NEAR(readback::inkBox(image, QRectF(20 + 2.5 * em, 100, em, em)).center().x(), 20 + 3 * em, 0.1 * em);
    const QRectF sidewaysOne = readback::inkBox(image, QRectF(20 + em, 100, 0.5 * em, em));
    EXPECT_GT(sidewaysOne.height(), 2 * sidewaysOne.width());

    const std::vector<readback::Page> pages = readback::readPages(path);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* text : {"第1回", "45と", "第123回"})
        EXPECT_NE(findLine(pages[0], text), nullptr) << text;
}

// Control characters draw nothing: a TAB stands for one half-width blank,
// a trailing Ctrl-Z (0x1A), a stray LF or CR and the others take no room.
TEST_F(PdfDrawing, ControlCharactersDrawNothing)
{
    const float em = 24 * kPointMm;
    print(marks, {kVertical, 20, 40, 24, "漢\t字"});
    print(marks, {kVertical, 20, 70, 24, "漢 字"});
    print(marks, {kVertical, 20, 100, 24, QString("漢字\x1A\n\r\x01\x1B")});
    print(marks, {kVertical, 20, 130, 24, "漢字"});
    print(marks, {kHorizontal, 20, 160, 24, QString("漢\t字\x1A")});
    print(marks, {kHorizontal, 20, 190, 24, "漢 字"});
    const readback::Raster image = finish(QRectF(10, 30, 5 * em + 10, 190));

    auto cells = [&](float y) { return image.image.copy(image.pixelsOf(QRectF(19, y - 1, 4 * em, em + 2))); };
    EXPECT_EQ(cells(40), cells(70)) << "TAB as a blank, vertical face";
    EXPECT_EQ(cells(100), cells(130)) << "controls after the text, vertical face";
    EXPECT_EQ(cells(160), cells(190)) << "TAB as a blank, horizontal face";

    const std::vector<readback::Page> pages = readback::readPages(path);
    ASSERT_EQ(pages.size(), 1u);
    QStringList texts;
    for (const readback::TextLine& line : pages[0].lines)
        texts.append(line.text);
    EXPECT_EQ(texts, QStringList({"漢 字", "漢 字", "漢字", "漢字", "漢 字", "漢 字"}));
}

// A line far longer than the page: what lies beyond the page edge is
// neither drawn nor written, and the file stays the size of a short line's.
TEST(LongLine, EndsAtThePageEdge)
{
    QTemporaryDir dir;
    const QString kanji = QStringLiteral("漢字書取問題");
    QString longLine;
    while (longLine.size() < 150000)
        longLine += kanji;
    auto write = [&](const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        auto page = std::make_unique<platform::PdfFilePage>(path, QPageSize(QPageSize::A4));
        page->print({documentOf({{kVertical, 20, 60, 12, text}, {kHorizontal, 20, 100, 12, text}})}, {});
        page->commit();
        return path;
    };
    const QString longPdf = write("long.pdf", longLine);
    const QString shortPdf = write("short.pdf", longLine.left(60));
    EXPECT_LT(QFileInfo(longPdf).size(), 2 * QFileInfo(shortPdf).size());

    const std::vector<readback::Page> pages = readback::readPages(longPdf);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].lines.size(), 2u);
    for (const readback::TextLine& line : pages[0].lines) {
        SCOPED_TRACE(line.mm.top());
        const QString text = QString(line.text).remove(u' ');
        EXPECT_TRUE(longLine.startsWith(text));
        // The page holds (210 - 20) mm of 12 pt cells: 45 and part of one more.
        EXPECT_GE(text.size(), 45);
        EXPECT_LE(text.size(), 60);
        EXPECT_GT(line.mm.right(), 205);
    }
    // The ink runs up to the page's edge.
    const readback::Raster edge = readback::rasterize(longPdf, 1, 300, QRectF(200, 55, 10, 10));
    EXPECT_GT(readback::inkBox(edge, QRectF(200, 55, 10, 10)).right(), 207);
}

// The file appears only at commit, with the documents of every job; a job
// the page refused leaves no page.
TEST_F(PdfDrawing, FileAppearsAtCommitWithoutRefusedDocuments)
{
    page->print({documentOf({{kVertical, 20, 30, 12, "一枚目"}})}, {});
    EXPECT_THROW(page->print({documentOf({{kVertical, 20, 30, 0, "やめた文書"}})}, {}), PrinterPageError);
    page->print({documentOf({{kVertical, 20, 30, 12, "二枚目"}})}, {});
    EXPECT_FALSE(QFile::exists(path));
    page->commit();

    const std::vector<readback::Page> pages = readback::readPages(path);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(findLine(pages[0], "一枚目"), nullptr);
    EXPECT_NE(findLine(pages[1], "二枚目"), nullptr);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.pdf"})
        << "no temporary file left";
}

TEST_F(PdfDrawing, FailedRunWritesNoFile)
{
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unreachable = dir.filePath("not-a-folder/sheet.pdf");
    auto blocked = std::make_unique<platform::PdfFilePage>(unreachable, QPageSize(QPageSize::A4));
    blocked->print({documentOf({{kVertical, 20, 30, 12, "書けない"}})}, {});
    EXPECT_THROW(blocked->commit(), PrinterPageError);

    // Nothing printed: nothing to write, and no empty PDF either.
    EXPECT_THROW(page->commit(), PrinterPageError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PdfDrawing, RefusesWhatNoPrinterCanDraw)
{
    platform::MarkBuilder thin;
    thin.setPen({0, DrawStyle::Solid});
    thin.line(LineMode::Segment, 20, 20, 40, 20, 0);
    EXPECT_THROW(page->print({thin.take()}, {}), PrinterPageError);
    EXPECT_THROW(page->print({documentOf({{kVertical, 20, 30, 0, "大きさなし"}})}, {}), PrinterPageError);
    EXPECT_THROW(page->print({documentOf({{kVertical, 20, 30, 12, "部数なし"}})}, {0, platform::Orientation::Portrait}),
                 PrinterPageError);
    EXPECT_THROW(page->commit(), PrinterPageError) << "nothing of them was kept";
}

TEST_F(PdfDrawing, LandscapeTurnsThePage)
{
    page->print({documentOf({{kVertical, 250, 20, 12, "横向き"}})}, {1, platform::Orientation::Landscape});
    page->commit();
    const std::vector<readback::Page> pages = readback::readPages(path);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].mm.width(), 297, 0.5);
    EXPECT_NEAR(pages[0].mm.height(), 210, 0.5);
    const readback::TextLine* line = findLine(pages[0], "横向き");
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->mm.left(), 250, kTolerance);
}

// The printer dialog may turn the printer into a PDF file: every document
// of the job lands in that file, each on its own page.
TEST(PrinterSwitchedToPdf, WritesEveryDocumentOfTheJob)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("from-dialog.pdf");
    auto page = QtPrinterPage::forPrinter();
    QPrinter& printer = page->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::JisB5));
    page->print({documentOf({{kVertical, 18, 17, 16, "問題"}}), documentOf({{kVertical, 18, 17, 16, "解答"}})}, {});
    const std::vector<readback::Page> pages = readback::readPages(path);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NEAR(pages[0].mm.width(), 182, 0.5);
    const readback::TextLine* answer = findLine(pages[1], "解答");
    ASSERT_NE(answer, nullptr);
    EXPECT_NEAR(answer->mm.left(), 18, kTolerance);
    EXPECT_NEAR(answer->mm.top(), 17, kTolerance);
    EXPECT_EQ(page->lastJobId(), 0) << "nothing went to CUPS";
}

}  // namespace
