// The printer page reads the faces' font files itself: glyph outlines as
// the glyph data holds them (FreeType without hinting is the truth), and
// a stand-in font's file only when a character of the sheet needs it.

#include "platform/printer_page/harfbuzz_face.h"
#include "platform/printer_page/pdf_rendering.h"
#include "platform/printer_page/printed_text.h"
#include "platform/printer_page/printer_faces.h"
#include "tests/support/pdf_readback.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::PrintedTextPainter;

// ---- outlines ---------------------------------------------------------------

struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

struct FreeTypeFace {
    FT_Face face = nullptr;
    FreeTypeFace(FT_Library library, const QString& path) { FT_New_Face(library, path.toLocal8Bit(), 0, &face); }
    ~FreeTypeFace() { FT_Done_Face(face); }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
};

QPainterPath& pathOf(void* user)
{
    return *static_cast<QPainterPath*>(user);
}

QPointF pointOf(const FT_Vector* v)
{
    return QPointF(v->x / 64.0, -v->y / 64.0);
}

// FreeType's outline at one pixel to the font unit, in 1/64 pixel so that
// the middle points between two off-curve points stay exact: y downwards,
// quadratics raised to cubics as Qt does.
QPainterPath freeTypeOutline(FT_Face face, unsigned glyph, bool hinted)
{
    FT_Set_Char_Size(face, face->units_per_EM * 64, face->units_per_EM * 64, 72, 72);
    EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | (hinted ? 0 : FT_LOAD_NO_HINTING)), 0);
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) {
        pathOf(user).moveTo(pointOf(to));
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
        pathOf(user).lineTo(pointOf(to));
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
        pathOf(user).quadTo(pointOf(control), pointOf(to));
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        pathOf(user).cubicTo(pointOf(c1), pointOf(c2), pointOf(to));
        return 0;
    };
    QPainterPath outline;
    EXPECT_EQ(FT_Outline_Decompose(&face->glyph->outline, &funcs, &outline), 0);
    return outline;
}

// How far apart two outlines' points are, in font units; infinite when
// they are not made of the same elements.
double distance(const QPainterPath& a, const QPainterPath& b)
{
    if (a.elementCount() != b.elementCount())
        return INFINITY;
    double farthest = 0;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element p = a.elementAt(i), q = b.elementAt(i);
        if (p.type != q.type)
            return INFINITY;
        farthest = std::max({farthest, std::abs(p.x - q.x), std::abs(p.y - q.y)});
    }
    return farthest;
}

struct OutlineCase {
    const char* face;
    const char* text;  // its glyphs as the painter draws the line
};

void PrintTo(const OutlineCase& c, std::ostream* out)
{
    *out << c.face << " " << c.text;
}

class GlyphOutlines : public testing::TestWithParam<OutlineCase> {};

// Each glyph the painter draws, upright kanji and kana, sideways Latin,
// the vertical forms of 。 and ー, has FreeType's unhinted outline of the
// font file, point for point.
TEST_P(GlyphOutlines, AreTheFontFilesUnhintedOutlines)
{
    const OutlineCase& c = GetParam();
    platform::TextMark mark;
    mark.text = QString::fromUtf8(c.text);
    mark.style.faceName = QString::fromUtf8(c.face);
    PrintedTextPainter painter;
    const auto drawn = painter.drawnGlyphs(mark);
    ASSERT_EQ(drawn.size(), std::size_t(mark.text.toUcs4().size()));

    FreeTypeLibrary freeType;
    for (const PrintedTextPainter::DrawnGlyph& glyph : drawn) {
        SCOPED_TRACE(glyph.family.toStdString() + " glyph " + std::to_string(glyph.glyph));
        const platform::FontFile file = platform::fontFile(glyph.family, false, false);
        const platform::HbFace face = platform::openFontFace(file.path, file.index);
        const platform::HbFont font(hb_font_create(face.get()));
        const FreeTypeFace truth(freeType.library, file.path);
        ASSERT_TRUE(truth.face);
        const QPainterPath outline = platform::glyphOutline(font.get(), glyph.glyph);
        ASSERT_FALSE(outline.isEmpty());
        EXPECT_EQ(distance(outline, freeTypeOutline(truth.face, glyph.glyph, false)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, GlyphOutlines,
                         testing::Values(OutlineCase{"@ＭＳ 明朝", "漢字A。ーか"},
                                         OutlineCase{"@IPAexGothic", "漢Ag。ー"},
                                         OutlineCase{"@IPAmjMincho", "𠮷A。ー"}));

// A glyph whose instructions move points even at one pixel to the font
// unit, where Qt's outlines went through FreeType's hinter: the outline is
// still the unhinted one. (IPAmj Mincho's glyph 5056, an ideographic
// variant reached through a variation sequence.)
TEST(GlyphOutline, IsUnhintedWhereHintingWouldMovePoints)
{
    constexpr unsigned kMovedByHinting = 5056;
    const platform::FontFile file = platform::fontFile("IPAmjMincho", false, false);
    ASSERT_TRUE(file.path.contains("ipamj")) << file.path.toStdString();
    const platform::HbFace face = platform::openFontFace(file.path, file.index);
    const platform::HbFont font(hb_font_create(face.get()));
    FreeTypeLibrary freeType;
    const FreeTypeFace truth(freeType.library, file.path);
    ASSERT_TRUE(truth.face);
    const QPainterPath unhinted = freeTypeOutline(truth.face, kMovedByHinting, false);
    ASSERT_GT(distance(unhinted, freeTypeOutline(truth.face, kMovedByHinting, true)), 1) << "hinting moves points";
    EXPECT_EQ(distance(platform::glyphOutline(font.get(), kMovedByHinting), unhinted), 0);
}

TEST(FontFace, AFileThatIsNoFontIsAnError)
{
    QTemporaryDir dir;
    const QString notAFont = dir.filePath("note.ttf");
    QFile file(notAFont);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    file.close();
    EXPECT_THROW(platform::openFontFace(notAFont, 0), platform::PrinterPageError);
    EXPECT_THROW(platform::openFontFace(dir.filePath("missing.ttf"), 0), platform::PrinterPageError);
}

// A style the family has comes from its own file; one it lacks from the
// regular file, marked as not the file's own, so that the painter emboldens
// or slants it (fontconfig's match result would call it bold already).
TEST(FontFile, IsTheFamilysOwnStyleOrItsRegularOne)
{
    struct Case {
        const char* family;
        bool bold, italic;
        const char* file;
        bool ownBold, ownItalic;
    };
    for (const Case& c : {Case{"BIZ UDGothic", true, false, "BIZUDGothic-Bold.ttf", true, false},
                          Case{"BIZ UDGothic", false, false, "BIZUDGothic-Regular.ttf", false, false},
                          Case{"BIZ UDMincho", true, false, "BIZUDMincho-Regular.ttf", false, false},
                          Case{"BIZ UDGothic", true, true, "BIZUDGothic-Bold.ttf", true, false},
                          Case{"IPAexMincho", false, true, "ipaexm.ttf", false, false}}) {
        SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
        const platform::FontFile file = platform::fontFile(c.family, c.bold, c.italic);
        EXPECT_EQ(QFileInfo(QFileInfo(file.path).canonicalFilePath()).fileName().toStdString(), c.file);
        EXPECT_EQ(file.bold, c.ownBold);
        EXPECT_EQ(file.italic, c.ownItalic);
    }
}

// ---- stand-in fonts ---------------------------------------------------------

// The font files mapped into this process now.
std::set<QString> mappedFontFiles()
{
    QFile maps("/proc/self/maps");
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    std::set<QString> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QString::fromLocal8Bit(line.mid(slash));
        if (path.endsWith(".ttf", Qt::CaseInsensitive) || path.endsWith(".otf", Qt::CaseInsensitive)
            || path.endsWith(".ttc", Qt::CaseInsensitive))
            files.insert(path);
    }
    return files;
}

QString canonicalFile(const QString& family)
{
    return QFileInfo(platform::fontFile(family, false, false).path).canonicalFilePath();
}

// The face's file and its stand-ins' files that printing the line mapped,
// by family, while the painter still holds them.
std::vector<std::string> familiesOpenedFor(const QString& line, PrintedTextPainter& painter, const QString& pdfPath)
{
    const platform::PrinterFace face = platform::resolvePrinterFace("@ＭＳ 明朝");
    const std::set<QString> before = mappedFontFiles();
    platform::PageDocument document;
    platform::TextMark mark;
    mark.text = line;
    mark.style.faceName = "@ＭＳ 明朝";
    mark.xMm = 20, mark.yMm = 20;
    document.marks.emplace_back(mark);
    QFile pdf(pdfPath);
    EXPECT_TRUE(pdf.open(QIODevice::WriteOnly));
    platform::renderPdf(pdf, {&document}, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                        painter, "test");
    const std::set<QString> after = mappedFontFiles();
    std::vector<std::string> opened;
    for (const QString& family : face.families) {
        const QString file = canonicalFile(family);
        if (after.count(file) && !before.count(file))
            opened.push_back(family.toStdString());
    }
    return opened;
}

// A sheet whose characters are all in the face maps the face's file and
// none of its stand-ins'; a character only a stand-in has (𠮷, in IPAmj
// Mincho alone) opens the stand-ins in order up to that one and prints in
// it, reading back as itself.
TEST(StandInFonts, OpenedOnlyWhenACharacterNeedsOne)
{
    const platform::PrinterFace face = platform::resolvePrinterFace("@ＭＳ 明朝");
    ASSERT_EQ(face.families,
              QStringList({"BIZ UDMincho", "IPAexMincho", "IPAmjMincho", "BIZ UDGothic", "IPAexGothic"}));
    QTemporaryDir dir;
    {
        PrintedTextPainter painter;
        EXPECT_EQ(familiesOpenedFor("漢字テスト（ひらがなで書きましょう。）ー１２", painter, dir.filePath("a.pdf")),
                  std::vector<std::string>{"BIZ UDMincho"});
    }
    PrintedTextPainter painter;
    const QString pdf = dir.filePath("b.pdf");
    EXPECT_EQ(familiesOpenedFor("𠮷野家", painter, pdf),
              std::vector<std::string>({"BIZ UDMincho", "IPAexMincho", "IPAmjMincho"}));
    platform::TextMark mark;
    mark.text = "𠮷野家";
    mark.style.faceName = "@ＭＳ 明朝";
    const auto drawn = painter.drawnGlyphs(mark);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].family, "IPAmjMincho");
    EXPECT_EQ(drawn[1].family, "BIZ UDMincho");
    EXPECT_EQ(readback::run("pdftotext", {pdf, "-"}).trimmed(), QString("𠮷野家").toUtf8());
}

}  // namespace
