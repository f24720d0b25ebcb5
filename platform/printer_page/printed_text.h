#pragma once
// Paints one text of the printer page: the current position is the top-left
// corner of the text cell, the baseline lies one em-box ascent below it.
//
// A horizontal face is drawn as ordinary text. A vertical ("@") face is
// shaped with HarfBuzz: characters that stand upright in a vertical line
// (Unicode's Vertical_Orientation, see standsUpright()) as a top-to-bottom
// run with the font's vertical forms (vert), turned a quarter turn
// counter-clockwise so the line runs towards increasing x; the others lie
// sideways, upright along the line, except one or two ASCII digits between
// full-width characters, which stand upright side by side in one cell. A
// line ends where it leaves the page: the rest is never shaped. C0 control
// characters draw nothing; a TAB is one half-width blank. The glyphs are
// drawn as text of a drawing font made from the face (drawing_font.h) that
// the PDF embeds once, so each line reads back as its characters with
// nothing hidden on the page, each glyph as the characters of its cluster
// (pdf_fonts.h); a face whose licence forbids embedding, a glyph that
// stands for no character of its own, and a synthetic bold's extra stroke
// are drawn as outlines.
//
// The faces are read from their font files with HarfBuzz (harfbuzz_face.h):
// shaping, metrics, tables and outlines. Qt holds only the drawing fonts,
// which its PDF engine embeds, and draws horizontal faces. A face's
// stand-ins are opened only when a character of the text needs one.

#include "page_document.h"
#include "pdf_fonts.h"
#include "printer_faces.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace platform {

class PrintedTextPainter {
public:
    // Outlines: every glyph as a filled outline, as fonts that may not be
    // embedded are drawn; the text then does not read back.
    enum class GlyphDrawing { EmbeddedFonts, Outlines };
    explicit PrintedTextPainter(GlyphDrawing drawing = GlyphDrawing::EmbeddedFonts);
    ~PrintedTextPainter();
    PrintedTextPainter(const PrintedTextPainter&) = delete;
    PrintedTextPainter& operator=(const PrintedTextPainter&) = delete;

    // dpi: device pixels per inch of the painter, whose origin is the
    // top-left corner of the printable area and whose unit is one pixel.
    void paint(QPainter& painter, const TextMark& mark, double dpi);

    // Before the first paint() of a document set: prepare() every text,
    // then embedDrawingFonts(), so each face's drawing font holds every
    // glyph the set draws.
    void prepare(QPainter& painter, const TextMark& mark, double dpi);
    void embedDrawingFonts();
    // The drawing fonts embedded so far, by PostScript name, with the text
    // each code of their cmaps stands for: what finishFonts() needs.
    DrawingFontTexts drawingFontTexts() const;

    // One glyph as a text is drawn: the family it comes from, its glyph
    // index in that family's font and whether it stands upright.
    struct DrawnGlyph {
        QString family;
        quint32 glyph = 0;
        bool upright = false;
    };
    // How long the text runs along its line at its size, shaped as paint()
    // shapes it, before any setting closer.
    double lengthMm(const TextMark& mark);
    // How much closer paint() sets the text to end within its room: 1 when
    // it fits or has no room, else down to kClosestSetting.
    double closerSetting(const TextMark& mark);

    // The glyphs paint() draws for a text, in order along the line.
    std::vector<DrawnGlyph> drawnGlyphs(const TextMark& mark);

    struct ShapingFont;
    class FontChain;
    struct LaidOutLine;

private:
    ShapingFont& shapingFont(const QString& family, bool bold, bool italic);
    const PrinterFace& face(const QString& faceName);
    FontChain fontsFor(const TextStyle& style);
    std::map<QString, std::unique_ptr<ShapingFont>> fonts_;
    std::map<QString, PrinterFace> faces_;
    int drawingFontSerial_ = 0;
    GlyphDrawing drawing_;
};

}  // namespace platform
