#pragma once
// A font made for drawing chosen glyphs into a PDF that reads back as text.
//
// Qt's PDF engine embeds a subset of a font it holds the data of, and maps
// each glyph back to a character through that font's cmap. A face's own
// cmap knows no vertical forms, and a glyph turned by the painter reads
// back as a line of its own. So the glyphs a face draws are copied into a
// font of their own: unhinted, each upright glyph already turned a quarter
// turn counter-clockwise (a vertical line is then written as an ordinary
// line of text along the page), and with a cmap from a code of its own to
// each glyph, which the finished PDF maps to the glyph's text
// (pdf_fonts.h). The copyright and licence records of the face's name
// table are kept; the family is renamed, as a derived font must be.

#include <QByteArray>
#include <QPainterPath>
#include <QString>

#include <vector>

namespace platform {

struct DrawingGlyph {
    // Font units, y downwards, origin at the glyph's origin as drawn.
    QPainterPath outline;
    double advance = 0;  // font units along the line
    char16_t code = 0;  // what the cmap maps to the glyph; 0: nothing
};

// The face's own tables the drawing font starts from.
struct DrawingFontTables {
    QByteArray head, hhea, os2, post, name;
};

// The font file. Glyph i + 1 of the font is glyphs[i]; 0 is an empty
// .notdef. Throws PrinterPageError when the face's tables are unusable.
QByteArray buildDrawingFont(const DrawingFontTables& tables, const std::vector<DrawingGlyph>& glyphs,
                            const QString& family);

// Whether a font's OS/2 fsType allows embedding its outlines in a document
// (not restricted, not bitmap-only).
bool allowsEmbedding(const QByteArray& os2);

}  // namespace platform
