#pragma once
// A font file opened with HarfBuzz: the face made from the file's own bytes
// (mapped, never copied through Qt), its tables, and its glyphs' outlines as
// HarfBuzz draws them from the glyph data: unhinted, in font units, which
// is what a drawing font scaled to any size must hold.

#include <QByteArray>
#include <QPainterPath>
#include <QString>

#include <hb.h>

#include <memory>

namespace platform {

struct HbBlobDeleter {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct HbFaceDeleter {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct HbFontDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
using HbBlob = std::unique_ptr<hb_blob_t, HbBlobDeleter>;
using HbFace = std::unique_ptr<hb_face_t, HbFaceDeleter>;
using HbFont = std::unique_ptr<hb_font_t, HbFontDeleter>;

// The face at index of the font file at path. Throws PrinterPageError when
// the file cannot be read or holds no such face.
HbFace openFontFace(const QString& path, unsigned index);

// A copy of one of the face's tables; empty when the face has none.
QByteArray faceTable(hb_face_t* face, const char* tag);

// A glyph's outline in the font's scale (font units when the scale is the
// face's units per em), y downwards from the glyph's origin, as Qt gives
// TrueType outlines: each quadratic curve raised to a cubic.
QPainterPath glyphOutline(hb_font_t* font, hb_codepoint_t glyph);

}  // namespace platform
