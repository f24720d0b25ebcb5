#pragma once
// The fonts of a PDF that Qt wrote, finished as readers expect them.
//
// Qt names an embedded subset in its descriptor (ABCDEF+Name) but not in
// the font's /BaseFont, so viewers take it for the whole font. And Qt's
// text map (ToUnicode) gives each glyph at most one character of the Basic
// Multilingual Plane, found through the font's cmap: a glyph that stands
// for several characters (ﾊﾞ drawn as one glyph, が made of か and U+3099)
// or for one beyond that plane (𠮷) would read back wrong. The drawing
// fonts (drawing_font.h) therefore map a code of their own to each glyph,
// and the finished PDF maps each glyph to the whole text behind its code.

#include <QByteArray>

#include <map>
#include <string>

namespace platform {

// What each code of a drawing font's cmap reads back as.
using DrawingFontText = std::map<char16_t, std::u32string>;
// The drawing fonts of a document, by PostScript name.
using DrawingFontTexts = std::map<QByteArray, DrawingFontText>;

// The PDF with every embedded font named with its subset tag, and the text
// map of each drawing font written from texts. Throws PrinterPageError when
// the PDF cannot be read or written.
QByteArray finishFonts(const QByteArray& pdf, const DrawingFontTexts& texts);

}  // namespace platform
