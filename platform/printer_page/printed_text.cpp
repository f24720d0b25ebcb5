#include "printed_text.h"

#include "printer_faces.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QtEndian>

#include <hb.h>
#include <unicode/uchar.h>

#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// Used only when a font has no OS/2 table; both Mincho fonts say 0.88.
constexpr double kUsualEmAscent = 0.88;
// Slant and stroke that stand in for an italic or bold style the font lacks.
constexpr double kSyntheticSlant = 0.2;
constexpr double kSyntheticBoldStroke = 0.035;  // of the em

struct HbFaceDeleter {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct HbFontDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct HbBufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

double emPixels(float points, double dpi) { return points * dpi / 72.0; }
double millimetresToPixels(float mm, double dpi) { return mm * dpi / 25.4; }

// HarfBuzz reads the font's tables through Qt, so both work on the very
// same font file that Qt picked.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* userData)
{
    if (tag == 0)
        return hb_blob_get_empty();
    char name[5] = {};
    hb_tag_to_string(tag, name);
    const auto* raw = static_cast<const QRawFont*>(userData);
    auto* bytes = new QByteArray(raw->fontTable(name));
    if (bytes->isEmpty()) {
        delete bytes;
        return hb_blob_get_empty();
    }
    return hb_blob_create(bytes->constData(), static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY, bytes,
                          [](void* data) { delete static_cast<QByteArray*>(data); });
}

double unitsPerEm(const QRawFont& raw)
{
    const QByteArray head = raw.fontTable("head");
    if (head.size() >= 20) {
        const quint16 units = qFromBigEndian<quint16>(head.constData() + 18);
        if (units > 0)
            return units;
    }
    return raw.unitsPerEm();
}

// The em box's ascent as a fraction of the em: OS/2 sTypoAscender.
double emAscent(const QRawFont& raw, double upem)
{
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 70 && upem > 0)
        return qFromBigEndian<qint16>(os2.constData() + 68) / upem;
    const double height = raw.ascent() + raw.descent();
    return height > 0 ? raw.ascent() / height : kUsualEmAscent;
}

// Full-width characters stand upright in a vertical line.
bool isFullWidth(char32_t c)
{
    const int width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH || width == U_EA_AMBIGUOUS;
}

// Marks and variation selectors belong to the character before them.
bool joinsPrevious(char32_t c)
{
    const auto type = u_charType(static_cast<UChar32>(c));
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR) || type == U_NON_SPACING_MARK
        || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

bool hasBoldStyle(const QString& family)
{
    for (const QString& style : QFontDatabase::styles(family))
        if (QFontDatabase::weight(family, style) >= QFont::DemiBold)
            return true;
    return false;
}

bool hasItalicStyle(const QString& family)
{
    for (const QString& style : QFontDatabase::styles(family))
        if (QFontDatabase::italic(family, style))
            return true;
    return false;
}

struct Segment {
    qsizetype start = 0;
    qsizetype length = 0;
    std::size_t font = 0;
    bool upright = false;  // a full-width run of a vertical face
};

}  // namespace

struct PrintedTextPainter::ShapingFont {
    // Declared first: the HarfBuzz face reads from it. Its pixel size is
    // one font unit, unhinted, so outlines serve every size once scaled.
    QRawFont raw;
    std::unique_ptr<hb_face_t, HbFaceDeleter> face;
    std::unique_ptr<hb_font_t, HbFontDeleter> font;
    double upem = 1000;
    double emAscent = kUsualEmAscent;
    bool syntheticBold = false;
    bool syntheticItalic = false;
    // A sheet repeats few glyphs many times; FreeType need load each once.
    std::unordered_map<quint32, QPainterPath> outlines;

    const QPainterPath& outline(quint32 glyph)
    {
        auto found = outlines.find(glyph);
        if (found == outlines.end())
            found = outlines.emplace(glyph, raw.pathForGlyph(glyph)).first;
        return found->second;
    }
};

namespace {

using ShapingFont = PrintedTextPainter::ShapingFont;

std::vector<Segment> splitIntoSegments(const QString& text, const std::vector<ShapingFont*>& fonts, bool verticalFace)
{
    std::vector<Segment> segments;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        ++i;
        if (!segments.empty() && joinsPrevious(c)) {
            segments.back().length = i - segments.back().start;
            continue;
        }
        std::size_t font = 0;
        for (std::size_t f = 0; f < fonts.size(); ++f) {
            if (fonts[f]->raw.supportsCharacter(c)) {
                font = f;
                break;
            }
        }
        const bool upright = verticalFace && isFullWidth(c);
        if (!segments.empty() && segments.back().font == font && segments.back().upright == upright)
            segments.back().length = i - segments.back().start;
        else
            segments.push_back(Segment{start, i - start, font, upright});
    }
    return segments;
}

struct LaidOutLine {
    QPainterPath ink;
    QPainterPath emboldened;  // glyphs of fonts without a bold style
    double length = 0;  // along x, in pixels
};

// Shapes one segment and adds its glyph outlines to the line; pen is the
// distance along the line so far, in pixels.
void addSegment(LaidOutLine& line, const QString& text, const Segment& segment, ShapingFont& font, double em,
                const QPointF& cellTopLeft, double baselineY)
{
    std::unique_ptr<hb_buffer_t, HbBufferDeleter> buffer(hb_buffer_create());
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t*>(text.utf16()), static_cast<int>(text.size()),
                        static_cast<unsigned>(segment.start), static_cast<int>(segment.length));
    hb_buffer_guess_segment_properties(buffer.get());
    std::vector<hb_feature_t> features;
    if (segment.upright) {
        hb_buffer_set_direction(buffer.get(), HB_DIRECTION_TTB);
        for (const char* tag : {"vert", "vrt2"})
            features.push_back(hb_feature_t{hb_tag_from_string(tag, 4), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    }
    hb_shape(font.font.get(), buffer.get(), features.data(), static_cast<unsigned>(features.size()));

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);

    const double scale = em / font.upem;
    const QTransform sizeAndSlant(scale, 0, font.syntheticItalic ? -kSyntheticSlant * scale : 0, scale, 0, 0);
    double penX = 0, penY = 0;  // HarfBuzz units, y up
    for (unsigned g = 0; g < count; ++g) {
        const QPainterPath glyph = sizeAndSlant.map(font.outline(infos[g].codepoint));
        const double offsetX = (penX + positions[g].x_offset) * scale;
        const double offsetY = (penY + positions[g].y_offset) * scale;
        QTransform place;
        if (segment.upright) {
            // Lay the glyph out in a column running down from the cell's
            // start, centred on the cell, then turn the column a quarter
            // turn counter-clockwise so it runs along x.
            place.translate(cellTopLeft.x() + line.length, cellTopLeft.y() + em / 2);
            place.rotate(-90);
            place.translate(offsetX, -offsetY);
        } else {
            place.translate(cellTopLeft.x() + line.length + offsetX, baselineY - offsetY);
        }
        const QPainterPath placed = place.map(glyph);
        line.ink.addPath(placed);
        if (font.syntheticBold)
            line.emboldened.addPath(placed);
        penX += positions[g].x_advance;
        penY += positions[g].y_advance;
    }
    line.length += segment.upright ? -penY * scale : penX * scale;
}

QFont qtFont(const PrinterFace& face, const TextStyle& style)
{
    QFont font;
    if (!face.families.isEmpty())
        font.setFamilies(face.families);
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

}  // namespace

PrintedTextPainter::PrintedTextPainter() = default;
PrintedTextPainter::~PrintedTextPainter() = default;

PrintedTextPainter::ShapingFont& PrintedTextPainter::shapingFont(const QString& family, bool bold, bool italic)
{
    const QString key = family + QLatin1String(bold ? "|b" : "|") + QLatin1String(italic ? "i" : "");
    auto found = fonts_.find(key);
    if (found != fonts_.end())
        return *found->second;

    auto shaping = std::make_unique<ShapingFont>();
    // Ask Qt only for styles the family really has: its stand-ins for the
    // others do not reach the outlines, so those are made here.
    const bool realBold = bold && hasBoldStyle(family);
    const bool realItalic = italic && hasItalicStyle(family);
    QFont font(family);
    font.setBold(realBold);
    font.setItalic(realItalic);
    font.setHintingPreference(QFont::PreferNoHinting);
    shaping->raw = QRawFont::fromFont(font);
    shaping->face.reset(hb_face_create_for_tables(referenceTable, &shaping->raw, nullptr));
    shaping->upem = unitsPerEm(shaping->raw);
    shaping->raw.setPixelSize(shaping->upem);
    hb_face_set_upem(shaping->face.get(), static_cast<unsigned>(shaping->upem));
    shaping->font.reset(hb_font_create(shaping->face.get()));
    shaping->emAscent = emAscent(shaping->raw, shaping->upem);
    shaping->syntheticBold = bold && !realBold;
    shaping->syntheticItalic = italic && !realItalic;
    return *fonts_.emplace(key, std::move(shaping)).first->second;
}

void PrintedTextPainter::paint(QPainter& painter, const TextMark& mark, double dpi)
{
    if (mark.text.isEmpty())
        return;
    auto known = faces_.find(mark.style.faceName);
    if (known == faces_.end())
        known = faces_.emplace(mark.style.faceName, resolvePrinterFace(mark.style.faceName)).first;
    const PrinterFace& face = known->second;
    const TextStyle& style = mark.style;
    std::vector<ShapingFont*> fonts;
    for (const QString& family : face.families)
        fonts.push_back(&shapingFont(family, style.bold, style.italic));
    if (fonts.empty())
        fonts.push_back(&shapingFont(face.vertical ? mark.style.faceName.mid(1) : mark.style.faceName, style.bold, style.italic));

    const double em = emPixels(style.points, dpi);
    const QPointF cell(millimetresToPixels(mark.xMm, dpi), millimetresToPixels(mark.yMm, dpi));
    const double baselineY = cell.y() + fonts.front()->emAscent * em;
    const QColor colour(style.colour);
    QFont font = qtFont(face, style);

    painter.save();
    if (!face.vertical) {
        font.setUnderline(style.underline);
        font.setStrikeOut(style.strikethru);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QPointF(cell.x(), baselineY), mark.text);
        painter.restore();
        return;
    }

    LaidOutLine line;
    line.ink.setFillRule(Qt::WindingFill);
    for (const Segment& segment : splitIntoSegments(mark.text, fonts, true))
        addSegment(line, mark.text, segment, *fonts[segment.font], em, cell, baselineY);

    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(line.ink);
    if (!line.emboldened.isEmpty())
        painter.strokePath(line.emboldened, QPen(colour, em * kSyntheticBoldStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QRawFont metrics = fonts.front()->raw;
    metrics.setPixelSize(em);
    const double thickness = std::max(metrics.lineThickness(), em / 20);
    if (style.underline)
        painter.fillRect(QRectF(cell.x(), baselineY + metrics.underlinePosition(), line.length, thickness), colour);
    if (style.strikethru)
        painter.fillRect(QRectF(cell.x(), cell.y() + (em - thickness) / 2, line.length, thickness), colour);

    // The text layer: the same string, invisible, stretched over the line.
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 0));
    painter.setBrush(Qt::NoBrush);
    const double natural = QFontMetricsF(font, painter.device()).horizontalAdvance(mark.text);
    painter.translate(cell.x(), baselineY);
    if (natural > 0 && line.length > 0)
        painter.scale(line.length / natural, 1);
    painter.drawText(QPointF(0, 0), mark.text);
    painter.restore();
}

}  // namespace platform
