/*
 * Opens font faces with HarfBuzz, copies their tables and draws glyph outlines into a
 * QPainterPath. HarfBuzz calls the drawing callbacks with the path as draw data, and each callback
 * negates y, because font coordinates run upwards and the path's coordinates run downwards.
 */
#include "harfbuzz_face.h"

#include "printer_page.h"

namespace platform {
namespace {

struct HbDrawFuncsDeleter {
    void operator()(hb_draw_funcs_t* funcs) const { hb_draw_funcs_destroy(funcs); }
};

QPainterPath& pathOf(void* drawData)
{
    // The draw data is the QPainterPath that glyphOutline passes in.
    return *static_cast<QPainterPath*>(drawData);
}

void moveTo(hb_draw_funcs_t*, void* path, hb_draw_state_t*, float x, float y, void*)
{
    pathOf(path).moveTo(x, -y);
}

void lineTo(hb_draw_funcs_t*, void* path, hb_draw_state_t*, float x, float y, void*)
{
    pathOf(path).lineTo(x, -y);
}

void quadraticTo(hb_draw_funcs_t*, void* path, hb_draw_state_t*, float controlX, float controlY, float x, float y,
                 void*)
{
    // QPainterPath stores this quadratic as a cubic, and trueTypeOutline later recovers the
    // quadratic from it.
    pathOf(path).quadTo(controlX, -controlY, x, -y);
}

void cubicTo(hb_draw_funcs_t*, void* path, hb_draw_state_t*, float control1X, float control1Y, float control2X,
             float control2Y, float x, float y, void*)
{
    pathOf(path).cubicTo(control1X, -control1Y, control2X, -control2Y, x, -y);
}

void closePath(hb_draw_funcs_t*, void* path, hb_draw_state_t*, void*)
{
    pathOf(path).closeSubpath();
}

// Made once and never changed again, so every font may share them.
hb_draw_funcs_t* pathDrawing()
{
    static const std::unique_ptr<hb_draw_funcs_t, HbDrawFuncsDeleter> funcs([] {
        hb_draw_funcs_t* made = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(made, moveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(made, lineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(made, quadraticTo, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(made, cubicTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(made, closePath, nullptr, nullptr);
        hb_draw_funcs_make_immutable(made);
        return made;
    }());
    return funcs.get();
}

}  // namespace

HbFace openFontFace(const QString& path, unsigned index)
{
    const QByteArray file = path.toLocal8Bit();
    const HbBlob blob(hb_blob_create_from_file_or_fail(file.constData()));
    if (!blob)
        throw PrinterPageError("書体のファイルを読めません: " + file.toStdString());
    // hb_face_create does not fail on bad data or on an index past the file's faces; it returns an
    // empty face, which the glyph count of zero reveals.
    HbFace face(hb_face_create(blob.get(), index));
    if (hb_face_get_glyph_count(face.get()) == 0)
        throw PrinterPageError("書体のファイルを読めません: " + file.toStdString());
    return face;
}

QByteArray faceTable(hb_face_t* face, const char* tag)
{
    // A length of −1 reads the tag up to its terminating null. A missing table gives an empty
    // blob, and so an empty copy.
    const HbBlob table(hb_face_reference_table(face, hb_tag_from_string(tag, -1)));
    unsigned length = 0;
    const char* data = hb_blob_get_data(table.get(), &length);
    return QByteArray(data, qsizetype(length));
}

QPainterPath glyphOutline(hb_font_t* font, hb_codepoint_t glyph)
{
    // The path stays empty when the glyph has no outline.
    QPainterPath path;
    // Debian 12 has HarfBuzz 6, before hb_font_draw_glyph took the name.
#if HB_VERSION_ATLEAST(7, 0, 0)
    hb_font_draw_glyph(font, glyph, pathDrawing(), &path);
#else
    hb_font_get_glyph_shape(font, glyph, pathDrawing(), &path);
#endif
    return path;
}

}  // namespace platform
