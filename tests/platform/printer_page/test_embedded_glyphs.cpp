// Vertical lines drawn from embedded drawing fonts: they look as the
// glyph outlines look, read back in reading order with pdftotext and with
// MuPDF, need no transparency, and keep the fonts' licence records.

#include "platform/printer_page/drawing_font.h"
#include "platform/printer_page/pdf_fonts.h"
#include "platform/printer_page/pdf_rendering.h"
#include "platform/printer_page/printed_text.h"
#include "platform/printer_page/printer_page.h"
#include "tests/support/pdf_readback.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <hb-ot.h>
#include <hb.h>

namespace {

using platform::PrintedTextPainter;

const QStringList kSheetLines{
    "漢字テスト「読み」第１回",
    "つぎの――線の漢字を読みましょう。",
    "学校へ行く道で、友だちに会った。ちょっとまってー！",
    "さる→いぬ、┌─┐とABC 123まじり",
    "第1回と第12回と第123回",
};

platform::PageDocument sheet(const QString& face, bool bold, bool italic)
{
    platform::PageDocument document;
    float y = 20;
    for (const QString& text : kSheetLines) {
        platform::TextMark mark;
        mark.text = text;
        mark.style.faceName = face;
        mark.style.points = 14;
        mark.style.bold = bold;
        mark.style.italic = italic;
        mark.xMm = 15;
        mark.yMm = y;
        y += 12;
        document.marks.emplace_back(mark);
    }
    return document;
}

QString writePdf(const QString& path, const platform::PageDocument& document, PrintedTextPainter& painter)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    platform::renderPdf(file, {&document}, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                        painter, "test");
    return path;
}

QByteArray run(const QString& program, const QStringList& arguments, const QString& folder = {})
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// Lines of text as a tool gives them, blank lines and trailing blanks left out.
QStringList nonEmptyLines(const QByteArray& output)
{
    QStringList lines;
    for (QString line : QString::fromUtf8(output).split(u'\n')) {
        line = line.trimmed();
        line.remove(u'\f');
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

struct FaceCase {
    const char* face;
    bool bold = false;
    bool italic = false;
};

class EmbeddedGlyphs : public testing::TestWithParam<FaceCase> {
protected:
    QTemporaryDir dir;
};

// The page looks as it does with every glyph drawn as an outline (the
// drawing before fonts were embedded) up to anti-aliasing: at 300 dpi every
// inked pixel of one render has ink within one pixel in the other, and the
// amount of ink is the same within a few per cent.
TEST_P(EmbeddedGlyphs, RenderLikeOutlines)
{
    const FaceCase& c = GetParam();
    const platform::PageDocument document = sheet(QString("@") + c.face, c.bold, c.italic);
    PrintedTextPainter embedded;
    PrintedTextPainter outlines(PrintedTextPainter::GlyphDrawing::Outlines);
    const QString withFonts = writePdf(dir.filePath("fonts.pdf"), document, embedded);
    const QString withOutlines = writePdf(dir.filePath("outlines.pdf"), document, outlines);

    const QRectF region(10, 15, 190, 67);
    const QImage a = readback::rasterize(withFonts, 1, 300, region).image;
    const QImage b = readback::rasterize(withOutlines, 1, 300, region).image;
    ASSERT_EQ(a.size(), b.size());
    // Ink of one image with no ink of the other in the pixel's neighbourhood.
    auto unmatched = [](const QImage& from, const QImage& in, long& ink) {
        long lonely = 0;
        for (int y = 1; y + 1 < from.height(); ++y)
            for (int x = 1; x + 1 < from.width(); ++x) {
                if (from.constScanLine(y)[x] >= 128)
                    continue;
                ++ink;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = in.constScanLine(y + dy)[x + dx] < 160;
                lonely += !near;
            }
        return lonely;
    };
    long inkA = 0, inkB = 0;
    EXPECT_LE(unmatched(a, b, inkA), inkA / 1000);
    EXPECT_LE(unmatched(b, a, inkB), inkB / 1000);
    ASSERT_GT(inkB, 10000);
    EXPECT_NEAR(double(inkA) / inkB, 1.0, 0.03);
}

// Both readers give each line once, in reading order, with nothing else:
// no replacement characters, no stray glyph lines.
TEST_P(EmbeddedGlyphs, ReadBackInReadingOrderWithoutJunk)
{
    const FaceCase& c = GetParam();
    PrintedTextPainter painter;
    const QString pdf = writePdf(dir.filePath("sheet.pdf"), sheet(QString("@") + c.face, c.bold, c.italic), painter);
    QStringList expected;
    for (QString line : kSheetLines)
        expected.append(line.replace(u'　', u' ').simplified());
    auto normalised = [](QStringList lines) {
        for (QString& line : lines)
            line = line.replace(u'　', u' ').simplified();
        return lines;
    };
    EXPECT_EQ(normalised(nonEmptyLines(run("pdftotext", {pdf, "-"}))), expected);
    const QStringList mupdf = normalised(nonEmptyLines(run("mutool", {"draw", "-q", "-F", "txt", pdf})));
    EXPECT_EQ(mupdf, expected);
}

INSTANTIATE_TEST_SUITE_P(Faces, EmbeddedGlyphs,
                         testing::Values(FaceCase{"ＭＳ 明朝"}, FaceCase{"BIZ UDPMincho"}, FaceCase{"BIZ UDGothic"},
                                         FaceCase{"BIZ UDPGothic"}, FaceCase{"IPAexMincho"}, FaceCase{"IPAexGothic"},
                                         FaceCase{"IPAmjMincho"}, FaceCase{"ＭＳ 明朝", true, false},
                                         FaceCase{"ＭＳ 明朝", false, true}, FaceCase{"IPAexGothic", true, true}),
                         [](const testing::TestParamInfo<FaceCase>& info) {
                             return "Face" + std::to_string(info.index) + (info.param.bold ? "Bold" : "")
                                 + (info.param.italic ? "Italic" : "");
                         });

platform::TextMark textMark(const QString& text, const QString& face, float yMm)
{
    platform::TextMark mark;
    mark.text = text;
    mark.style.faceName = face;
    mark.style.points = 14;
    mark.xMm = 15;
    mark.yMm = yMm;
    return mark;
}

class TextComesBack : public testing::TestWithParam<const char*> {};

// Every character of a line comes back from both readers as itself: the
// half-width voiced marks, which HarfBuzz keeps in one cluster with the
// kana before them; combining marks drawn as one glyph with their kana
// (が, and か゚, which has no composed form) or as glyphs of their own; a
// character beyond the Basic Multilingual Plane (𠮷). A combining sequence
// may come back composed.
TEST_P(TextComesBack, WholeFromPdftotextAndMupdf)
{
    QTemporaryDir dir;
    const QString line = QString::fromUtf8("ﾊﾞﾟｰｼﾞｮﾝ、か\u3099は\u309aか\u309a‼⇒－𠮷野家ｶﾞｲﾄﾞ");
    platform::PageDocument document;
    document.marks.emplace_back(textMark(line, QString("@") + GetParam(), 20));
    PrintedTextPainter painter;
    const QString pdf = writePdf(dir.filePath("line.pdf"), document, painter);
    const std::string expected = line.normalized(QString::NormalizationForm_C).toStdString();
    auto composed = [](const QByteArray& output) {
        return nonEmptyLines(output).join(u'\n').normalized(QString::NormalizationForm_C).toStdString();
    };
    EXPECT_EQ(composed(run("pdftotext", {pdf, "-"})), expected);
    EXPECT_EQ(composed(run("mutool", {"draw", "-q", "-F", "txt", pdf})), expected);
}

INSTANTIATE_TEST_SUITE_P(SheetFaces, TextComesBack, testing::Values("ＭＳ 明朝", "IPAexMincho", "BIZ UDGothic"));

// Each embedded font, a drawing font or a face Qt embeds for horizontal
// text, is named as the subset it is (ABCDEF+Name), as pdffonts reads it.
TEST(EmbeddedGlyphsInThePdf, FontsNamedAsSubsets)
{
    QTemporaryDir dir;
    platform::PageDocument document;
    document.marks.emplace_back(textMark("縦書き‼の行", "@ＭＳ 明朝", 20));
    document.marks.emplace_back(textMark("横書きの行", "ＭＳ 明朝", 40));
    PrintedTextPainter painter;
    const QString pdf = writePdf(dir.filePath("fonts.pdf"), document, painter);
    const QStringList rows = QString::fromUtf8(run("pdffonts", {pdf})).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_GE(rows.size(), 2) << "a drawing font and the horizontal face";
    const QRegularExpression row(R"(^([A-Z]{6}\+)?\S+ .* (yes|no) +(yes|no) +(yes|no) +\d+ +\d+$)");
    for (const QString& font : rows) {
        const QRegularExpressionMatch match = row.match(font);
        ASSERT_TRUE(match.hasMatch()) << font.toStdString();
        EXPECT_FALSE(match.captured(1).isEmpty()) << "no subset tag: " << font.toStdString();
        EXPECT_EQ(match.captured(2) + match.captured(3) + match.captured(4), "yesyesyes") << font.toStdString();
    }
}

// What a reader says on its error stream about a file, its own notice
// about colour profiles left out.
QString complaints(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    QStringList lines = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return line.contains("ICC support"); });
    return lines.join(u'\n');
}

// The finished file, its fonts' objects rewritten and its table of
// objects written anew, is read by poppler and MuPDF as it stands: neither
// has to repair it, and each finds every page.
TEST(EmbeddedGlyphsInThePdf, TheFinishedFileNeedsNoRepair)
{
    QTemporaryDir dir;
    std::vector<platform::PageDocument> pages(3);
    for (platform::PageDocument& page : pages) {
        page.marks.emplace_back(textMark("縦書き‼の行 が𠮷", "@ＭＳ 明朝", 20));
        page.marks.emplace_back(textMark("横書きの行", "ＭＳ 明朝", 40));
    }
    QFile file(dir.filePath("three.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    PrintedTextPainter painter;
    platform::renderPdf(file, {&pages[0], &pages[1], &pages[2]},
                        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), painter, "test");
    file.close();
    EXPECT_EQ(complaints("pdftotext", {file.fileName(), "/dev/null"}), "");
    EXPECT_EQ(complaints("mutool", {"draw", "-q", "-F", "txt", "-o", "/dev/null", file.fileName()}), "");
    EXPECT_EQ(readback::readPages(file.fileName()).size(), 3u);
}

// A PDF as Qt's engine writes it, with one font and two pages.
QByteArray qtPdf()
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.setFont(QFont("IPAexMincho", 12));
    painter.drawText(QPointF(100, 100), "漢字の行");
    writer.newPage();
    painter.drawText(QPointF(100, 100), "二枚目");
    painter.end();
    return pdf;
}

TEST(EmbeddedGlyphsInThePdf, APdfThatCannotBeReadIsAnError)
{
    const QByteArray whole = qtPdf();
    ASSERT_NO_THROW(platform::finishFonts(whole, {}));
    const qsizetype table = whole.lastIndexOf("xref");
    const qsizetype firstObject = whole.indexOf("1 0 obj");
    QByteArray offTable = whole;
    offTable.replace(table + 9, 10, QByteArray::number(firstObject + 1).rightJustified(10, '0'));
    QByteArray unclosed = whole;
    unclosed.replace(unclosed.indexOf("/Type /Font"), 2, "<<");
    const std::vector<std::pair<const char*, QByteArray>> broken{
        {"not a PDF", "%PDF-1.4\nnothing more"},
        {"cut in half", whole.left(whole.size() / 2)},
        {"cut before its trailer", whole.left(whole.lastIndexOf("trailer"))},
        {"table pointing into an object", offTable},
        {"a dictionary that never closes", unclosed},
    };
    for (const auto& [what, pdf] : broken)
        EXPECT_THROW(platform::finishFonts(pdf, {}), platform::PrinterPageError) << what;
}

// Ink is the same whether or not the renderer supports transparency:
// nothing on the page is hidden by it.
TEST(EmbeddedGlyphsOnPaper, SameInkWithoutTransparency)
{
    QTemporaryDir dir;
    PrintedTextPainter painter;
    const QString pdf = writePdf(dir.filePath("sheet.pdf"), sheet("@ＭＳ 明朝", false, false), painter);
    auto render = [&](const QString& name, const QStringList& options) {
        const QString png = dir.filePath(name);
        run("gs",
            QStringList{"-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pnggray", "-r100", "-sOutputFile=" + png}
                + options + QStringList{pdf});
        return QImage(png);
    };
    const QImage with = render("with.png", {});
    const QImage without = render("without.png", {"-dNOTRANSPARENCY"});
    ASSERT_FALSE(with.isNull());
    EXPECT_EQ(with, without);
}

QString nameRecord(hb_face_t* face, unsigned id)
{
    char16_t text[2048] = {};
    unsigned length = 2048;
    hb_ot_name_get_utf16(face, hb_ot_name_id_t(id), HB_LANGUAGE_INVALID, &length, reinterpret_cast<uint16_t*>(text));
    return QString::fromUtf16(text, length);
}

// The fonts embedded in the PDF keep the copyright and licence records of
// the faces they come from.
TEST(EmbeddedGlyphsInThePdf, KeepCopyrightAndLicenceRecords)
{
    QTemporaryDir dir;
    PrintedTextPainter painter;
    const QString pdf = writePdf(dir.filePath("sheet.pdf"), sheet("@IPAexMincho", false, false), painter);
    run("mutool", {"extract", pdf}, dir.path());
    // One font, and one more for each further glyph a character is drawn
    // with (a digit across a cell and sideways).
    const QStringList fonts = QDir(dir.path()).entryList({"font-*"});
    ASSERT_FALSE(fonts.isEmpty());

    QProcess fcMatch;
    fcMatch.start("fc-match", {"-f", "%{file}", "IPAexMincho"});
    fcMatch.waitForFinished();
    hb_blob_t* originalBlob = hb_blob_create_from_file(fcMatch.readAllStandardOutput().constData());
    hb_face_t* original = hb_face_create(originalBlob, 0);
    for (const QString& font : fonts) {
        SCOPED_TRACE(font.toStdString());
        hb_blob_t* embeddedBlob = hb_blob_create_from_file(dir.filePath(font).toLocal8Bit().constData());
        hb_face_t* embedded = hb_face_create(embeddedBlob, 0);
        for (unsigned id : {0u, 13u, 14u}) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(nameRecord(original, id).isEmpty());
            EXPECT_EQ(nameRecord(embedded, id), nameRecord(original, id));
        }
        EXPECT_NE(nameRecord(embedded, 1), nameRecord(original, 1)) << "a derived font is renamed";
        hb_face_destroy(embedded), hb_blob_destroy(embeddedBlob);
    }
    hb_face_destroy(original), hb_blob_destroy(originalBlob);
}

TEST(DrawingFont, EmbeddingFollowsTheFontsLicenceBits)
{
    struct Case {
        quint16 fsType;
        bool allowed;
    };
    for (const Case& c : {Case{0x0000, true}, Case{0x0002, false}, Case{0x0004, true}, Case{0x0008, true},
                          Case{0x0200, false}, Case{0x0208, false}, Case{0x0100, true}}) {
        QByteArray os2(96, '\0');
        os2[8] = char(c.fsType >> 8), os2[9] = char(c.fsType);
        EXPECT_EQ(platform::allowsEmbedding(os2), c.allowed) << std::hex << c.fsType;
    }
}

}  // namespace
