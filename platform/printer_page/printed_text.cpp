#include "printed_text.h"

#include "drawing_font.h"
#include "harfbuzz_face.h"
#include "pdf_fonts.h"
#include "printer_faces.h"
#include "printer_page.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QtEndian>

#include <hb-ot.h>
#include <hb.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {
namespace {

// Used only when a font has no OS/2 table; both Mincho fonts say 0.88.
constexpr double kUsualEmAscent = 0.88;
// Slant and stroke that stand in for an italic or bold style the font lacks.
constexpr double kSyntheticSlant = 0.2;
constexpr double kSyntheticBoldStroke = 0.035;  // of the em

struct HbBufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

double emPixels(float points, double dpi)
{
    return points * dpi / 72.0;
}
double millimetresToPixels(float mm, double dpi)
{
    return mm * dpi / 25.4;
}

// The em box's ascent as a fraction of the em: OS/2 sTypoAscender, else
// the share of the ascender in the font's line height.
double emAscent(hb_font_t* font, const QByteArray& os2, double upem)
{
    if (os2.size() >= 70 && upem > 0)
        return qFromBigEndian<qint16>(os2.constData() + 68) / upem;
    hb_position_t ascender = 0, descender = 0;
    hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender);
    hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender);
    const double height = double(ascender) - descender;
    return height > 0 ? ascender / height : kUsualEmAscent;
}

// Full-width characters around one or two digits set them across a cell.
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

struct Segment {
    qsizetype start = 0;
    qsizetype length = 0;
    std::size_t font = 0;
    bool upright = false;  // a full-width run of a vertical face
    bool across = false;  // digits set side by side in one upright cell
};

// Shaping a long line in pieces of this many UTF-16 units lets the work
// stop where the line leaves the page.
constexpr qsizetype kLongestSegment = 256;
// A horizontal face's long line is measured in pieces this long.
constexpr qsizetype kMeasuredPiece = 16;

// Codes of a drawing font's cmap for glyphs that do not read back as one
// character of their own (see codeFor()).
constexpr char16_t kFirstPrivateCode = 0xE000;
constexpr char16_t kLastPrivateCode = 0xF8FF;

}  // namespace

struct PrintedTextPainter::ShapingFont {
    QString family;
    // Made from the font file; the font's scale is the face's units per em,
    // so outlines and advances are in font units and serve every size.
    HbFace face;
    HbFont font;
    double upem = 1000;
    double emAscent = kUsualEmAscent;
    bool syntheticBold = false;
    bool syntheticItalic = false;
    // A sheet repeats few glyphs many times; each is drawn out once.
    std::unordered_map<quint32, QPainterPath> outlines;
    // Whether the font has a vertical form (vert) of a character.
    std::unordered_map<char32_t, bool> verticalForms;

    const QPainterPath& outline(quint32 glyph)
    {
        auto found = outlines.find(glyph);
        if (found == outlines.end())
            found = outlines.emplace(glyph, glyphOutline(font.get(), glyph)).first;
        return found->second;
    }

    bool supports(char32_t c) const
    {
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(font.get(), c, &glyph);
    }

    // The drawing font (see drawing_font.h): every glyph this font drew,
    // keyed by glyph, orientation and the text it reads back as.
    bool embeddable = false;  // the font allows its outlines in a document
    // Each glyph of a set has a code of its own in the set's cmap (see
    // codeFor()); a set whose private-use codes are all taken is followed
    // by a further font.
    struct DrawingSet {
        std::vector<DrawingGlyph> glyphs;
        std::unordered_set<char16_t> codes;
        char16_t nextPrivateCode = kFirstPrivateCode;
        DrawingFontText text;  // what each code reads back as
        std::size_t registeredGlyphs = 0;  // the glyphs font holds
        int applicationFont = -1;
        QRawFont font;
        QByteArray postScriptName;  // of the registered font
    };
    std::vector<DrawingSet> drawingSets;
    // Where each drawing glyph is: its set and its index there.
    std::map<std::tuple<quint32, int, std::u32string, qint64, qint64, int>, std::pair<std::size_t, quint32>>
        drawingIndex;

    ~ShapingFont()
    {
        for (const DrawingSet& set : drawingSets)
            if (set.applicationFont >= 0)
                QFontDatabase::removeApplicationFont(set.applicationFont);
    }
};

// Glyphs of one segment, placed in the frame of their run: along x for a
// sideways run, down a column for an upright one (turned by frame).
struct GlyphRun {
    PrintedTextPainter::ShapingFont* font = nullptr;
    bool upright = false;
    QTransform frame;  // run frame to painter pixels
    std::vector<quint32> glyphs;
    std::vector<QPointF> origins;  // pixels, run frame
    std::vector<double> along;  // where each glyph starts, pixels from the run's start
    std::vector<quint32> clusters;  // index in the text of each glyph's first character
    std::vector<std::u32string> readBack;  // what each glyph reads back as
    double advance = 0;  // pixels along the line
    // Digits across one cell: how the glyphs are narrowed to fit it, and
    // for each glyph where the drawing font puts it (see drawingForm()).
    double squeeze = 1;
    std::vector<QPointF> acrossOffsets;
};

// The fonts of a style: the face, then its stand-ins, each opened only
// when a character asks for it, as most sheets need none of the stand-ins.
class PrintedTextPainter::FontChain {
public:
    using Opener = std::function<ShapingFont&(const QString& family)>;
    FontChain(const QStringList& families, Opener open)
        : families_(families),
          opened_(std::size_t(families.size()), nullptr),
          open_(std::move(open))
    {
    }
    std::size_t size() const { return opened_.size(); }
    ShapingFont& operator[](std::size_t f)
    {
        if (!opened_[f])
            opened_[f] = &open_(families_[qsizetype(f)]);
        return *opened_[f];
    }
    ShapingFont& front() { return (*this)[0]; }

private:
    QStringList families_;
    std::vector<ShapingFont*> opened_;
    Opener open_;
};

struct PrintedTextPainter::LaidOutLine {
    std::vector<GlyphRun> runs;
    double length = 0;  // along x, in pixels
    qsizetype textEnd = 0;  // the text laid out ends here
};

namespace {

using ShapingFont = PrintedTextPainter::ShapingFont;
using FontChain = PrintedTextPainter::FontChain;
using LaidOutLine = PrintedTextPainter::LaidOutLine;

char32_t characterAt(const QString& text, qsizetype& i)
{
    char32_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        ++i;
    }
    ++i;
    return c;
}

// The segment that starts at start: characters of one font and one
// orientation, never longer than kLongestSegment unless one cluster is.
bool isAsciiDigit(const QString& text, qsizetype i)
{
    return i >= 0 && i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9';
}

// Tate-chu-yoko: one or two ASCII digits with full-width characters (or
// the line's ends) on both sides stand upright side by side in one cell, as
// Japanese typesetting sets them; longer numbers and Latin stay sideways.
// Returns how many digits start at start, 0 when they stay sideways.
qsizetype digitsAcross(const QString& text, qsizetype start)
{
    qsizetype end = start;
    while (isAsciiDigit(text, end))
        ++end;
    if (end == start || end - start > 2)
        return 0;
    if (start > 0) {
        qsizetype before = start - 1;
        if (text.at(before).isLowSurrogate() && before > 0)
            --before;
        if (!isFullWidth(characterAt(text, before)))
            return 0;
    }
    if (end < text.size()) {
        qsizetype after = end;
        if (!isFullWidth(characterAt(text, after)))
            return 0;
    }
    return end - start;
}

// Whether the font's vertical forms (vert) give the character a glyph of
// its own: shaped alone top to bottom, it draws another glyph than its own.
bool hasVerticalForm(ShapingFont& font, char32_t c)
{
    const auto known = font.verticalForms.find(c);
    if (known != font.verticalForms.end())
        return known->second;
    bool has = false;
    hb_codepoint_t own = 0;
    if (hb_font_get_nominal_glyph(font.font.get(), c, &own)) {
        std::unique_ptr<hb_buffer_t, HbBufferDeleter> buffer(hb_buffer_create());
        const uint32_t text[] = {c};
        hb_buffer_add_utf32(buffer.get(), text, 1, 0, 1);
        hb_buffer_guess_segment_properties(buffer.get());
        hb_buffer_set_direction(buffer.get(), HB_DIRECTION_TTB);
        hb_shape(font.font.get(), buffer.get(), nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
        has = count == 1 && infos[0].codepoint != own;
    }
    font.verticalForms.emplace(c, has);
    return has;
}

// How a character stands in a vertical line, by Unicode's
// Vertical_Orientation (UAX #50) as browsers set text-orientation: mixed:
// U upright, R sideways; Tu and Tr take the font's vertical form where it
// has one, else Tu stands upright and Tr lies sideways.
bool standsUpright(char32_t c, ShapingFont& font)
{
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_VERTICAL_ORIENTATION)) {
    case U_VO_UPRIGHT:
    case U_VO_TRANSFORMED_UPRIGHT:
        return true;
    case U_VO_TRANSFORMED_ROTATED:
        return hasVerticalForm(font, c);
    default:
        return false;
    }
}

std::size_t fontFor(char32_t c, FontChain& fonts)
{
    for (std::size_t f = 0; f < fonts.size(); ++f)
        if (fonts[f].supports(c))
            return f;
    return 0;
}

Segment nextSegment(const QString& text, qsizetype start, FontChain& fonts, bool verticalFace)
{
    if (verticalFace) {
        if (const qsizetype digits = digitsAcross(text, start))
            return Segment{start, digits, fontFor(text.at(start).unicode(), fonts), true, true};
    }
    Segment segment{start, 0, 0, false};
    qsizetype i = start;
    bool first = true;
    while (i < text.size()) {
        const qsizetype at = i;
        const char32_t c = characterAt(text, i);
        if (!first && joinsPrevious(c)) {
            segment.length = i - start;
            continue;
        }
        const std::size_t font = fontFor(c, fonts);
        const bool upright = verticalFace && standsUpright(c, fonts[font]);
        if (first) {
            segment.font = font;
            segment.upright = upright;
            first = false;
        } else if (segment.font != font || segment.upright != upright || at - start >= kLongestSegment) {
            break;
        }
        segment.length = i - start;
    }
    return segment;
}

// What each glyph stands for when the text is read back: the characters of
// its cluster, one to each of the cluster's glyphs in order (ﾊﾞ drawn as two
// glyphs) and all that are left to its last glyph (が drawn as one glyph
// from か and U+3099); a glyph beyond its cluster's characters stands for
// nothing.
std::vector<std::u32string> readBackTexts(const QString& text, const Segment& segment, const hb_glyph_info_t* infos,
                                          unsigned count)
{
    std::vector<std::u32string> texts(count);
    const qsizetype segmentEnd = segment.start + segment.length;
    unsigned g = 0;
    while (g < count) {
        // Clusters run in text order, as the segment is one direction.
        const unsigned cluster = infos[g].cluster;
        unsigned end = g + 1;
        while (end < count && infos[end].cluster == cluster)
            ++end;
        const qsizetype textEnd = end < count ? qsizetype(infos[end].cluster) : segmentEnd;
        std::u32string characters;
        for (qsizetype at = cluster; at < textEnd && at < segmentEnd;)
            characters += characterAt(text, at);
        for (unsigned k = g; k < end && !characters.empty(); ++k) {
            const std::size_t taken = k + 1 == end ? characters.size() : 1;
            texts[k] = characters.substr(0, taken);
            characters.erase(0, taken);
        }
        g = end;
    }
    return texts;
}

// Digits shaped as a horizontal line, laid across the column's cell: the
// line is centred on the column, its baseline one em-box ascent down the
// cell, narrowed when wider than the cell. For the text to read back in
// order, glyph i of n is written at i/n of the cell along the line.
void layOutAcross(GlyphRun& run, const QString& text, const Segment& segment, ShapingFont& font,
                  const hb_glyph_info_t* infos, const hb_glyph_position_t* positions, unsigned count, double em)
{
    const double scale = em / font.upem;
    double width = 0;
    for (unsigned g = 0; g < count; ++g)
        width += positions[g].x_advance;
    run.squeeze = width > font.upem ? font.upem / width : 1.0;
    const double ascent = font.emAscent * font.upem;
    run.readBack = readBackTexts(text, segment, infos, count);
    double penX = 0;
    for (unsigned g = 0; g < count; ++g) {
        const double acrossX = -width * run.squeeze / 2 + (penX + positions[g].x_offset) * run.squeeze;
        const double alongY = ascent - positions[g].y_offset;
        run.glyphs.push_back(infos[g].codepoint);
        run.origins.emplace_back(acrossX * scale, alongY * scale);
        run.along.push_back(em * g / count);
        run.clusters.push_back(infos[g].cluster);
        run.acrossOffsets.emplace_back(alongY - double(font.upem) * g / count,
                                       -acrossX + font.upem * (0.5 - font.emAscent));
        penX += positions[g].x_advance;
    }
    run.advance = em;
}

// Shapes one segment into a run that starts where the line has got to.
GlyphRun shapeSegment(const LaidOutLine& line, const QString& text, const Segment& segment, ShapingFont& font,
                      double em, const QPointF& cellTopLeft, double baselineY)
{
    std::unique_ptr<hb_buffer_t, HbBufferDeleter> buffer(hb_buffer_create());
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t*>(text.utf16()), static_cast<int>(text.size()),
                        static_cast<unsigned>(segment.start), static_cast<int>(segment.length));
    hb_buffer_guess_segment_properties(buffer.get());
    // Top to bottom, HarfBuzz applies the vertical forms (vert) by itself.
    // vrt2 would turn again what vert already turned (arrows, box drawing).
    if (segment.upright && !segment.across)
        hb_buffer_set_direction(buffer.get(), HB_DIRECTION_TTB);
    hb_shape(font.font.get(), buffer.get(), nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);

    GlyphRun run;
    run.font = &font;
    run.upright = segment.upright;
    if (segment.upright) {
        // A column running down from the cell's start, centred on the
        // cell, turned a quarter turn counter-clockwise to run along x.
        run.frame.translate(cellTopLeft.x() + line.length, cellTopLeft.y() + em / 2);
        run.frame.rotate(-90);
    } else {
        run.frame.translate(cellTopLeft.x() + line.length, baselineY);
    }
    const double scale = em / font.upem;
    if (segment.across) {
        layOutAcross(run, text, segment, font, infos, positions, count, em);
        return run;
    }
    double penX = 0, penY = 0;  // HarfBuzz units, y up
    run.readBack = readBackTexts(text, segment, infos, count);
    run.glyphs.reserve(count);
    run.origins.reserve(count);
    for (unsigned g = 0; g < count; ++g) {
        run.glyphs.push_back(infos[g].codepoint);
        run.origins.emplace_back((penX + positions[g].x_offset) * scale, -(penY + positions[g].y_offset) * scale);
        run.along.push_back((segment.upright ? -penY : penX) * scale);
        run.clusters.push_back(infos[g].cluster);
        penX += positions[g].x_advance;
        penY += positions[g].y_advance;
    }
    run.advance = (segment.upright ? -penY : penX) * scale;
    return run;
}

// Drops the glyphs that start at or beyond length along the run; returns
// the index in the text where the dropped part begins, -1 if none.
qsizetype cutRun(GlyphRun& run, double length)
{
    std::size_t keep = 0;
    while (keep < run.glyphs.size() && run.along[keep] < length)
        ++keep;
    if (keep == run.glyphs.size())
        return -1;
    const qsizetype textEnd = run.clusters[keep];
    for (auto* list : {&run.glyphs, &run.clusters})
        list->resize(keep);
    run.origins.resize(keep);
    run.along.resize(keep);
    run.readBack.resize(keep);
    if (!run.acrossOffsets.empty())
        run.acrossOffsets.resize(keep);
    run.advance = length;
    return textEnd;
}

// Characters that draw nothing: C0 controls (a stray CR or LF, the 0x1A end
// mark of old editors) and DEL. A TAB stands for one half-width blank.
QString printableText(const QString& text)
{
    QString printable;
    printable.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\t')
            printable.append(u' ');
        else if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            printable.append(c);
    }
    return printable;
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

PrintedTextPainter::PrintedTextPainter(GlyphDrawing drawing)
    : drawing_(drawing)
{
}
PrintedTextPainter::~PrintedTextPainter() = default;

PrintedTextPainter::ShapingFont& PrintedTextPainter::shapingFont(const QString& family, bool bold, bool italic)
{
    const QString key = family + QLatin1String(bold ? "|b" : "|") + QLatin1String(italic ? "i" : "");
    auto found = fonts_.find(key);
    if (found != fonts_.end())
        return *found->second;

    // A style the family lacks is drawn from its regular file, emboldened
    // or slanted here.
    const FontFile file = fontFile(family, bold, italic);
    if (file.path.isEmpty())
        throw PrinterPageError("書体が見つかりません: " + family.toStdString());
    auto shaping = std::make_unique<ShapingFont>();
    shaping->family = family;
    shaping->face = openFontFace(file.path, file.index);
    shaping->font.reset(hb_font_create(shaping->face.get()));
    shaping->upem = hb_face_get_upem(shaping->face.get());
    const QByteArray os2 = faceTable(shaping->face.get(), "OS/2");
    shaping->emAscent = emAscent(shaping->font.get(), os2, shaping->upem);
    shaping->syntheticBold = bold && !file.bold;
    shaping->syntheticItalic = italic && !file.italic;
    shaping->embeddable = drawing_ == GlyphDrawing::EmbeddedFonts && allowsEmbedding(os2);
    return *fonts_.emplace(key, std::move(shaping)).first->second;
}

const PrinterFace& PrintedTextPainter::face(const QString& faceName)
{
    auto known = faces_.find(faceName);
    if (known == faces_.end())
        known = faces_.emplace(faceName, resolvePrinterFace(faceName)).first;
    return known->second;
}

PrintedTextPainter::FontChain PrintedTextPainter::fontsFor(const TextStyle& style)
{
    const PrinterFace& printerFace = face(style.faceName);
    QStringList families = printerFace.families;
    if (families.isEmpty())
        families.append(printerFace.vertical ? style.faceName.mid(1) : style.faceName);
    return FontChain(families, [this, bold = style.bold, italic = style.italic](const QString& family) -> ShapingFont& {
        return shapingFont(family, bold, italic);
    });
}

namespace {

// Lays out a vertical face's line from the cell's top-left corner, segment
// by segment, and stops once the line has passed limitX: what lies beyond
// the page is never shaped.
LaidOutLine layOutVertical(const QString& text, FontChain& fonts, double em, const QPointF& cell, double baselineY,
                           double limitX)
{
    LaidOutLine line;
    qsizetype at = 0;
    while (at < text.size() && cell.x() + line.length < limitX) {
        const Segment segment = nextSegment(text, at, fonts, true);
        GlyphRun run = shapeSegment(line, text, segment, fonts[segment.font], em, cell, baselineY);
        at = segment.start + segment.length;
        if (cell.x() + line.length + run.advance > limitX) {
            const qsizetype cut = cutRun(run, limitX - cell.x() - line.length);
            if (cut >= 0)
                at = cut;
        }
        line.length += run.advance;
        line.runs.push_back(std::move(run));
    }
    line.textEnd = at;
    return line;
}

// The part of a horizontal face's text that reaches limitX, measured in
// pieces so a very long line costs no more than the page holds.
QString textUpTo(const QString& text, const QFontMetricsF& metrics, double startX, double limitX)
{
    double x = startX;
    qsizetype at = 0;
    while (at < text.size() && x < limitX) {
        qsizetype end = std::min(text.size(), at + kMeasuredPiece);
        if (end < text.size() && text.at(end).isLowSurrogate())
            ++end;
        x += metrics.horizontalAdvance(text.mid(at, end - at));
        at = end;
    }
    return text.left(at);
}

// How far a text needing setting closer must be laid out: to where the page
// ends once set closer.
double reachAt(double cellX, double limitX, double setting)
{
    return cellX + (limitX - cellX) / setting;
}

// Setting closer shrinks what is drawn along the line, from its start.
void setCloser(QPainter& painter, double cellX, double setting)
{
    if (setting >= 1)
        return;
    painter.translate(cellX, 0);
    painter.scale(setting, 1);
    painter.translate(-cellX, 0);
}

// Pixels of a device at this many dots per inch, for measuring a
// horizontal face as the printer page draws it.
QImage measuringDevice(double dpi)
{
    QImage device(1, 1, QImage::Format_Mono);
    const int dotsPerMetre = qRound(dpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return device;
}

// Where the painter's page ends along x, in painter pixels.
double pageRight(const QPainter& painter)
{
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    return painter.worldTransform().inverted().mapRect(QRectF(device)).right();
}

// Where a glyph's outline (font units, y down) lands in painter pixels.
QTransform glyphPlacement(const GlyphRun& run, std::size_t g, double em)
{
    const ShapingFont& font = *run.font;
    const double scale = em / font.upem;
    QTransform place(scale * run.squeeze, 0, font.syntheticItalic ? -kSyntheticSlant * scale : 0, scale, 0, 0);
    place *= QTransform::fromTranslate(run.origins[g].x(), run.origins[g].y());
    place *= run.frame;
    return place;
}

// How the drawing font holds a glyph (font units, y down): slanted when the
// style is a synthetic italic, narrowed when digits share a cell; an
// upright glyph then turned a quarter turn counter-clockwise and moved so
// that, drawn unturned, its origin sits on the line's baseline where its
// cell begins. Text drawn so is an ordinary line along the page for every
// reader.
QTransform drawingForm(const GlyphRun& run, std::size_t g)
{
    ShapingFont& font = *run.font;
    const QTransform slant(run.squeeze, 0, font.syntheticItalic ? -kSyntheticSlant : 0, 1, 0, 0);
    if (!run.upright)
        return slant;
    if (!run.acrossOffsets.empty()) {
        const QPointF offset = run.acrossOffsets[g];
        return slant * QTransform(0, -1, 1, 0, offset.x(), offset.y());
    }
    hb_position_t originX = 0, originY = 0;
    hb_font_get_glyph_v_origin(font.font.get(), run.glyphs[g], &originX, &originY);
    return slant * QTransform(0, -1, 1, 0, originY, font.upem * (0.5 - font.emAscent) + originX);
}

// The outline point (font units, y down) that drawingForm() moves to the
// drawing glyph's origin; worked out, not inverted, so that a line starts
// exactly at its cell.
QPointF drawingOrigin(const GlyphRun& run, std::size_t g)
{
    if (!run.upright)
        return {};
    if (!run.acrossOffsets.empty())
        return drawingForm(run, g).inverted().map(QPointF());
    ShapingFont& font = *run.font;
    hb_position_t originX = 0, originY = 0;
    hb_font_get_glyph_v_origin(font.font.get(), run.glyphs[g], &originX, &originY);
    const double turnedY = font.upem * (0.5 - font.emAscent) + originX;
    const double slant = font.syntheticItalic ? kSyntheticSlant : 0;
    return QPointF(turnedY - slant * originY, -originY);
}

// A drawing glyph: the glyph, how it stands (0 sideways, 1 upright, 2
// across a cell), the text it reads back as, and for digits across a
// cell its place there (1/64 font unit) and narrowing (1/1000).
using DrawingKey = std::tuple<quint32, int, std::u32string, qint64, qint64, int>;

DrawingKey drawingKey(const GlyphRun& run, std::size_t g)
{
    if (run.acrossOffsets.empty())
        return {run.glyphs[g], run.upright ? 1 : 0, run.readBack[g], 0, 0, 0};
    const QPointF offset = run.acrossOffsets[g];
    return {run.glyphs[g],
            2,
            run.readBack[g],
            qRound64(offset.x() * 64),
            qRound64(offset.y() * 64),
            qRound(run.squeeze * 1000)};
}

// The code a drawing glyph is mapped from in its set's cmap, 0 when the
// set has none left: the one character of the Basic Multilingual Plane the
// glyph reads back as, unless another glyph of the set has it, else a free
// private-use code. Qt's PDF engine writes each glyph's code into the PDF's
// text map, which the finished PDF replaces by the glyph's whole text
// (pdf_fonts.h). Qt finds a glyph's code by asking for every character in
// turn and takes the first: it gives a TAB the space's glyph, so a space
// has a private-use code.
char16_t codeFor(const ShapingFont::DrawingSet& set, const std::u32string& text)
{
    if (text.size() == 1 && text[0] > 0x20 && text[0] < 0xFFFE && !QChar::isSurrogate(text[0])
        && !set.codes.count(char16_t(text[0])))
        return char16_t(text[0]);
    for (char32_t code = set.nextPrivateCode; code <= kLastPrivateCode; ++code)
        if (!set.codes.count(char16_t(code)))
            return char16_t(code);
    return 0;
}

// A glyph that reads back as nothing is not put in a drawing font: it is
// drawn as an outline, as text would give it no meaning.
void addDrawingGlyph(const GlyphRun& run, std::size_t g)
{
    ShapingFont& font = *run.font;
    if (run.readBack[g].empty())
        return;
    const DrawingKey key = drawingKey(run, g);
    if (font.drawingIndex.count(key))
        return;
    const quint32 glyph = run.glyphs[g];
    DrawingGlyph drawing;
    drawing.outline = drawingForm(run, g).map(font.outline(glyph));
    if (!run.acrossOffsets.empty())
        drawing.advance = font.upem / run.glyphs.size();
    else
        drawing.advance = run.upright ? std::abs(hb_font_get_glyph_v_advance(font.font.get(), glyph))
                                      : hb_font_get_glyph_h_advance(font.font.get(), glyph);
    const std::u32string& text = run.readBack[g];
    std::size_t set = 0;
    while (set < font.drawingSets.size() && !codeFor(font.drawingSets[set], text))
        ++set;
    if (set == font.drawingSets.size())
        font.drawingSets.emplace_back();
    ShapingFont::DrawingSet& drawingSet = font.drawingSets[set];
    drawing.code = codeFor(drawingSet, text);
    drawingSet.codes.insert(drawing.code);
    if (drawing.code >= kFirstPrivateCode && drawing.code <= kLastPrivateCode)
        drawingSet.nextPrivateCode = char16_t(drawing.code + 1);
    drawingSet.text.emplace(drawing.code, text);
    drawingSet.glyphs.push_back(std::move(drawing));
    font.drawingIndex.emplace(key, std::make_pair(set, quint32(drawingSet.glyphs.size())));
}

bool isTranslation(const QTransform& transform)
{
    constexpr double kEpsilon = 1e-6;
    return std::abs(transform.m11() - 1) < kEpsilon && std::abs(transform.m22() - 1) < kEpsilon
        && std::abs(transform.m12()) < kEpsilon && std::abs(transform.m21()) < kEpsilon
        && transform.type() <= QTransform::TxScale;
}

// Glyphs of an embedded drawing font are drawn as text, so the PDF holds
// each glyph once and reads back; glyphs of fonts that may not be embedded
// are filled outlines. A synthetic bold adds a stroke of the outlines.
void drawLine(QPainter& painter, const LaidOutLine& line, const QColor& colour, double em)
{
    QPainterPath outlined, emboldened;
    outlined.setFillRule(Qt::WindingFill);
    painter.setPen(colour);
    for (const GlyphRun& run : line.runs) {
        ShapingFont& font = *run.font;
        const bool embedded = font.embeddable;
        const double scale = em / font.upem;
        QRawFont sized;
        std::size_t sizedSet = SIZE_MAX;
        QList<quint32> indexes;
        QList<QPointF> positions;
        // Qt keeps glyph positions in 1/64 pixel; the painter's own
        // transform keeps the run's start exactly where the line begins.
        auto drawGlyphs = [&](const QList<quint32>& glyphs, QList<QPointF> at) {
            const QPointF start = at.front();
            for (QPointF& position : at)
                position -= start;
            QGlyphRun glyphRun;
            glyphRun.setRawFont(sized);
            glyphRun.setGlyphIndexes(glyphs);
            glyphRun.setPositions(at);
            painter.save();
            painter.translate(start);
            painter.drawGlyphRun(QPointF(), glyphRun);
            painter.restore();
        };
        for (std::size_t g = 0; g < run.glyphs.size(); ++g) {
            const QTransform place = glyphPlacement(run, g, em);
            const auto found = embedded ? font.drawingIndex.find(drawingKey(run, g)) : font.drawingIndex.end();
            const ShapingFont::DrawingSet* set =
                found != font.drawingIndex.end() ? &font.drawingSets[found->second.first] : nullptr;
            const bool asText = set && set->font.isValid() && found->second.second <= set->registeredGlyphs;
            if (!asText || font.syntheticBold) {
                const QPainterPath ink = place.map(font.outline(run.glyphs[g]));
                (asText ? emboldened : outlined).addPath(ink);
                if (!asText && font.syntheticBold)
                    emboldened.addPath(ink);
            }
            if (!asText)
                continue;
            if (found->second.first != sizedSet) {
                if (!indexes.isEmpty())
                    drawGlyphs(indexes, positions);
                indexes.clear(), positions.clear();
                sizedSet = found->second.first;
                sized = set->font;
                sized.setPixelSize(em);
            }
            const quint32 index = found->second.second;
            const QTransform onPage =
                QTransform::fromScale(1 / scale, 1 / scale) * drawingForm(run, g).inverted() * place;
            if (isTranslation(onPage)) {
                indexes.append(index);
                positions.append(place.map(drawingOrigin(run, g)));
                continue;
            }
            // Not expected: the glyph under its own transform.
            painter.save();
            painter.setTransform(onPage, true);
            drawGlyphs({index}, {QPointF()});
            painter.restore();
        }
        if (!indexes.isEmpty())
            drawGlyphs(indexes, positions);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (!outlined.isEmpty())
        painter.drawPath(outlined);
    if (!emboldened.isEmpty())
        painter.strokePath(emboldened,
                           QPen(colour, em * kSyntheticBoldStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

}  // namespace

std::vector<PrintedTextPainter::DrawnGlyph> PrintedTextPainter::drawnGlyphs(const TextMark& mark)
{
    FontChain fonts = fontsFor(mark.style);
    const bool vertical = face(mark.style.faceName).vertical;
    std::vector<DrawnGlyph> drawn;
    const QString text = printableText(mark.text);
    qsizetype at = 0;
    LaidOutLine line;
    while (at < text.size()) {
        const Segment segment = nextSegment(text, at, fonts, vertical);
        const GlyphRun run = shapeSegment(line, text, segment, fonts[segment.font], 100, QPointF(), 0);
        for (quint32 glyph : run.glyphs)
            drawn.push_back(DrawnGlyph{run.font->family, glyph, run.upright});
        at = segment.start + segment.length;
    }
    return drawn;
}

double PrintedTextPainter::lengthMm(const TextMark& mark)
{
    // A line needs measuring only as far as twice its room on any page.
    constexpr double kDpi = 720, kLongestMm = 2000;
    const QString text = printableText(mark.text);
    if (text.isEmpty())
        return 0;
    const PrinterFace& printerFace = face(mark.style.faceName);
    const double limit = millimetresToPixels(kLongestMm, kDpi);
    double length = 0;
    if (printerFace.vertical) {
        FontChain fonts = fontsFor(mark.style);
        const double em = emPixels(mark.style.points, kDpi);
        length = layOutVertical(text, fonts, em, QPointF(), fonts.front().emAscent * em, limit).length;
    } else {
        QImage device = measuringDevice(kDpi);
        const QFontMetricsF metrics(qtFont(printerFace, mark.style), &device);
        length = metrics.horizontalAdvance(textUpTo(text, metrics, 0, limit));
    }
    return length * 25.4 / kDpi;
}

double PrintedTextPainter::closerSetting(const TextMark& mark)
{
    if (!(mark.roomMm > 0))
        return 1;
    const double length = lengthMm(mark);
    if (length <= mark.roomMm)
        return 1;
    // Set closer, it ends a quarter em before what follows its room (a box's
    // line, the next answer), so the two neither touch nor read as one.
    const double quarterEm = mark.style.points * 25.4 / 72 / 4;
    return std::max<double>(kClosestSetting, (mark.roomMm - quarterEm) / length);
}

void PrintedTextPainter::paint(QPainter& painter, const TextMark& mark, double dpi)
{
    const QString text = printableText(mark.text);
    if (text.isEmpty())
        return;
    const PrinterFace& printerFace = face(mark.style.faceName);
    const TextStyle& style = mark.style;
    FontChain fonts = fontsFor(style);

    const double em = emPixels(style.points, dpi);
    const QPointF cell(millimetresToPixels(mark.xMm, dpi), millimetresToPixels(mark.yMm, dpi));
    const double baselineY = cell.y() + fonts.front().emAscent * em;
    const QColor colour(style.colour);
    QFont font = qtFont(printerFace, style);
    const double setting = closerSetting(mark);
    const double limitX = reachAt(cell.x(), pageRight(painter), setting);

    painter.save();
    setCloser(painter, cell.x(), setting);
    if (!printerFace.vertical) {
        font.setUnderline(style.underline);
        font.setStrikeOut(style.strikethru);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QPointF(cell.x(), baselineY),
                         textUpTo(text, QFontMetricsF(font, painter.device()), cell.x(), limitX));
        painter.restore();
        return;
    }

    const LaidOutLine line = layOutVertical(text, fonts, em, cell, baselineY, limitX);
    drawLine(painter, line, colour, em);
    // The face's own underline (post table), y downwards from the baseline.
    const ShapingFont& face = fonts.front();
    hb_position_t underlineSize = 0, underlineOffset = 0;
    hb_ot_metrics_get_position(face.font.get(), HB_OT_METRICS_TAG_UNDERLINE_SIZE, &underlineSize);
    hb_ot_metrics_get_position(face.font.get(), HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &underlineOffset);
    const double unit = em / face.upem;
    const double thickness = std::max(underlineSize * unit, em / 20);
    if (style.underline)
        painter.fillRect(QRectF(cell.x(), baselineY - underlineOffset * unit, line.length, thickness), colour);
    if (style.strikethru)
        painter.fillRect(QRectF(cell.x(), cell.y() + (em - thickness) / 2, line.length, thickness), colour);
    painter.restore();
}

void PrintedTextPainter::prepare(QPainter& painter, const TextMark& mark, double dpi)
{
    const QString text = printableText(mark.text);
    if (text.isEmpty() || !face(mark.style.faceName).vertical)
        return;
    FontChain fonts = fontsFor(mark.style);
    const double em = emPixels(mark.style.points, dpi);
    const QPointF cell(millimetresToPixels(mark.xMm, dpi), millimetresToPixels(mark.yMm, dpi));
    const double limitX = reachAt(cell.x(), pageRight(painter), closerSetting(mark));
    const LaidOutLine line = layOutVertical(text, fonts, em, cell, cell.y() + fonts.front().emAscent * em, limitX);
    for (const GlyphRun& run : line.runs)
        if (run.font->embeddable)
            for (std::size_t g = 0; g < run.glyphs.size(); ++g)
                addDrawingGlyph(run, g);
}

DrawingFontTexts PrintedTextPainter::drawingFontTexts() const
{
    DrawingFontTexts texts;
    for (const auto& [key, font] : fonts_)
        for (const ShapingFont::DrawingSet& set : font->drawingSets)
            if (set.font.isValid())
                texts.emplace(set.postScriptName, set.text);
    return texts;
}

void PrintedTextPainter::embedDrawingFonts()
{
    for (auto& [key, font] : fonts_) {
        for (ShapingFont::DrawingSet& set : font->drawingSets) {
            if (!font->embeddable || set.glyphs.size() == set.registeredGlyphs)
                continue;
            hb_face_t* face = font->face.get();
            const DrawingFontTables tables{faceTable(face, "head"), faceTable(face, "hhea"), faceTable(face, "OS/2"),
                                           faceTable(face, "post"), faceTable(face, "name")};
            // Renamed, as derived fonts must be; the face's own PostScript
            // name follows the prefix, so the PDF says where it came from.
            char postScript[128] = {};
            unsigned length = sizeof postScript;
            hb_ot_name_get_utf8(font->face.get(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length,
                                postScript);
            const QString family =
                QStringLiteral("Sheetwork%1-%2").arg(++drawingFontSerial_).arg(QLatin1String(postScript));
            const int id = QFontDatabase::addApplicationFontFromData(buildDrawingFont(tables, set.glyphs, family));
            QFont drawing(family);
            drawing.setHintingPreference(QFont::PreferNoHinting);
            drawing.setStyleStrategy(QFont::NoFontMerging);
            QRawFont registered = id >= 0 ? QRawFont::fromFont(drawing) : QRawFont();
            if (set.applicationFont >= 0)
                QFontDatabase::removeApplicationFont(set.applicationFont);
            set.applicationFont = id;
            if (!registered.isValid() || registered.familyName() != family) {
                // Qt would not take the font: this face keeps its outlines.
                font->embeddable = false;
                set.font = QRawFont();
                continue;
            }
            set.font = registered;
            set.registeredGlyphs = set.glyphs.size();
            set.postScriptName = family.toLatin1();
        }
    }
}

}  // namespace platform
