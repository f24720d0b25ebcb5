/*
 * Builds a TrueType font file from glyph outlines held as QPainterPaths. trueTypeOutline turns
 * each outline into quadratic contours with y upwards, and glyfEntry encodes it. buildDrawingFont
 * gathers those entries into glyf, loca and hmtx and tracks the totals that head, hhea and maxp
 * need. cmap and name are written from scratch, while head, hhea, post and OS/2 start from the
 * face's own tables with some fields overwritten. A HarfBuzz face builder then joins all the
 * tables into one file, and every table is written big-endian through TableWriter.
 */
#include "drawing_font.h"

#include "harfbuzz_face.h"
#include "printer_page.h"

#include <QtEndian>

#include <hb.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>

namespace platform {
namespace {

// Big-endian writing into a table.
class TableWriter {
public:
    void u8(quint8 v) { bytes_.append(char(v)); }
    // The most significant byte comes first: u16(0x1234) appends 0x12 and then 0x34.
    void u16(quint16 v) { u8(quint8(v >> 8)), u8(quint8(v)); }
    void i16(qint16 v) { u16(quint16(v)); }
    void u32(quint32 v) { u16(quint16(v >> 16)), u16(quint16(v)); }
    void append(const QByteArray& bytes) { bytes_.append(bytes); }
    void padTo4()
    {
        // Each glyf entry ends on a four-byte boundary, so the loca offsets after it stay
        // multiples of four.
        while (bytes_.size() % 4)
            u8(0);
    }
    qsizetype size() const { return bytes_.size(); }
    QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

void put16(QByteArray& table, qsizetype offset, quint16 value)
{
    // The value is written only when both bytes lie inside the table; otherwise the table is left
    // unchanged.
    if (table.size() >= offset + 2)
        qToBigEndian(value, table.data() + offset);
}

struct TtPoint {
    int x = 0, y = 0;  // y upwards
    bool onCurve = true;
};

struct TtGlyph {
    std::vector<TtPoint> points;
    std::vector<quint16> contourEnds;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

TtPoint pointOf(const QPointF& p, bool onCurve)
{
    // Coordinates are rounded to whole font units and y is flipped, because the path runs
    // downwards and TrueType runs upwards.
    return TtPoint{int(std::lround(p.x())), int(std::lround(-p.y())), onCurve};
}

void closeContour(TtGlyph& glyph, std::size_t contourStart)
{
    if (glyph.points.size() <= contourStart)
        return;
    const TtPoint& first = glyph.points[contourStart];
    const TtPoint& last = glyph.points.back();
    // TrueType closes every contour by itself, so a last on-curve point equal to the first would
    // be a duplicate and is dropped. A contour of a single point is kept.
    if (glyph.points.size() - contourStart > 1 && last.onCurve && last.x == first.x && last.y == first.y)
        glyph.points.pop_back();
    glyph.contourEnds.push_back(quint16(glyph.points.size() - 1));
}

// A TrueType outline of quadratic curves: every cubic of the path must be a
// quadratic raised to third degree, as Qt reads TrueType outlines.
TtGlyph trueTypeOutline(const QPainterPath& path)
{
    TtGlyph glyph;
    std::size_t contourStart = 0;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            closeContour(glyph, contourStart);
            contourStart = glyph.points.size();
            current = element;
            glyph.points.push_back(pointOf(current, true));
        } else if (element.isLineTo()) {
            current = element;
            glyph.points.push_back(pointOf(current, true));
        } else if (element.isCurveTo()) {
            const QPointF c1 = element, c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            // A quadratic with control Q, raised to a cubic, has c1 = start + 2/3 (Q − start) and
            // c2 = end + 2/3 (Q − end), so Q can be recovered from either side. For example, start
            // (0,0), Q (30,60) and end (60,0) give c1 (20,40) and c2 (40,40), and both formulas
            // return (30,60).
            const QPointF control = current + 1.5 * (c1 - current);
            const QPointF fromEnd = end + 1.5 * (c2 - end);
            if (std::abs(control.x() - fromEnd.x()) <= 0.5 && std::abs(control.y() - fromEnd.y()) <= 0.5) {
                // A TrueType curve, as Qt raised it to third degree.
                glyph.points.push_back(pointOf(control, false));
            } else {
                // A true cubic (CFF outlines): two quadratics, split at
                // the middle, each with the control that best fits it.
                const QPointF a = (current + c1) / 2, b = (c1 + c2) / 2, c = (c2 + end) / 2;
                // This is a de Casteljau split at t = 0.5: the two halves are current, a, ab,
                // middle and middle, bc, c, end.
                const QPointF ab = (a + b) / 2, bc = (b + c) / 2, middle = (ab + bc) / 2;
                // For a half P0 P1 P2 P3, the control (3 (P1 + P2) − P0 − P3) / 4 makes the
                // quadratic pass through that cubic's own midpoint.
                glyph.points.push_back(pointOf((3 * (a + ab) - current - middle) / 4, false));
                glyph.points.push_back(pointOf(middle, true));
                glyph.points.push_back(pointOf((3 * (bc + c) - middle - end) / 4, false));
            }
            glyph.points.push_back(pointOf(end, true));
            current = end;
            // The second control and the end were read from the next two elements, so those
            // elements are skipped.
            i += 2;
        }
    }
    closeContour(glyph, contourStart);
    // Contour end indices are 16-bit, which limits a glyph to 65535 points.
    if (glyph.points.size() > 0xFFFF)
        throw PrinterPageError("字形を埋め込めません");
    if (!glyph.points.empty()) {
        // The box covers off-curve controls as well as on-curve points; an empty glyph keeps the
        // all-zero box.
        glyph.xMin = glyph.yMin = INT_MAX;
        glyph.xMax = glyph.yMax = INT_MIN;
        for (const TtPoint& p : glyph.points) {
            glyph.xMin = std::min(glyph.xMin, p.x), glyph.xMax = std::max(glyph.xMax, p.x);
            glyph.yMin = std::min(glyph.yMin, p.y), glyph.yMax = std::max(glyph.yMax, p.y);
        }
    }
    return glyph;
}

// One simple glyph of the glyf table, without instructions.
QByteArray glyfEntry(const TtGlyph& glyph)
{
    // An empty entry gives the glyph zero length in loca, which is how a glyph without an outline
    // is stored.
    if (glyph.points.empty())
        return {};
    enum : quint8 { OnCurve = 1, XShort = 2, YShort = 4, XSameOrPositive = 16, YSameOrPositive = 32 };
    TableWriter flags, xs, ys;
    int x = 0, y = 0;
    for (const TtPoint& p : glyph.points) {
        // Each coordinate is stored as a change from the previous point, starting from (0,0).
        quint8 flag = p.onCurve ? OnCurve : 0;
        const int dx = p.x - x, dy = p.y - y;
        // A change of zero needs no bytes, because with the short bit clear the same bit means
        // "unchanged". For example, dx = −5 sets XShort only and writes 5, while dx = 300 sets
        // neither bit and writes a signed 16-bit value.
        if (dx == 0)
            flag |= XSameOrPositive;
        else if (std::abs(dx) < 256)
            flag |= XShort | (dx > 0 ? XSameOrPositive : 0), xs.u8(quint8(std::abs(dx)));
        else
            xs.i16(qint16(dx));
        if (dy == 0)
            flag |= YSameOrPositive;
        else if (std::abs(dy) < 256)
            flag |= YShort | (dy > 0 ? YSameOrPositive : 0), ys.u8(quint8(std::abs(dy)));
        else
            ys.i16(qint16(dy));
        // Every point gets one flag; repeat counts are not used.
        flags.u8(flag);
        x = p.x, y = p.y;
    }
    TableWriter entry;
    entry.i16(qint16(glyph.contourEnds.size()));
    entry.i16(qint16(glyph.xMin)), entry.i16(qint16(glyph.yMin));
    entry.i16(qint16(glyph.xMax)), entry.i16(qint16(glyph.yMax));
    for (quint16 end : glyph.contourEnds)
        entry.u16(end);
    entry.u16(0);  // no instructions: the font is unhinted
    entry.append(flags.take());
    entry.append(xs.take());
    entry.append(ys.take());
    entry.padTo4();
    return entry.take();
}

// Format 12 under Windows UCS-4: characters beyond the BMP map too.
QByteArray cmapTable(const std::vector<DrawingGlyph>& glyphs)
{
    // Glyph g of the list is glyph g + 1 of the font, after .notdef; a code of 0 is left out of
    // the map.
    std::vector<std::pair<char32_t, quint32>> mapping;
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        if (glyphs[g].code)
            mapping.emplace_back(glyphs[g].code, quint32(g + 1));
    std::sort(mapping.begin(), mapping.end());
    // Sorting by code and then by glyph makes std::unique keep the lowest glyph when several
    // glyphs share a code.
    mapping.erase(
        std::unique(mapping.begin(), mapping.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        mapping.end());
    struct Group {
        char32_t first, last;
        quint32 glyph;
    };
    std::vector<Group> groups;
    for (const auto& [c, glyph] : mapping) {
        // A group grows while codes and glyphs both advance by one. Codes 0x41 and 0x42 on glyphs
        // 1 and 2 form one group starting at glyph 1; on glyphs 1 and 5 they form two groups.
        if (!groups.empty() && groups.back().last + 1 == c && groups.back().glyph + (c - groups.back().first) == glyph)
            groups.back().last = c;
        else
            groups.push_back(Group{c, c, glyph});
    }
    TableWriter cmap;
    cmap.u16(0), cmap.u16(1);  // version, one encoding record
    // Platform 3, encoding 10 (Windows, full Unicode); the subtable sits at offset 12, just after
    // the 4-byte header and the one 8-byte record.
    cmap.u16(3), cmap.u16(10), cmap.u32(12);
    cmap.u16(12), cmap.u16(0);
    // The subtable length is a 16-byte header plus 12 bytes for each group.
    cmap.u32(quint32(16 + 12 * groups.size()));
    cmap.u32(0);  // language
    cmap.u32(quint32(groups.size()));
    for (const Group& group : groups)
        cmap.u32(group.first), cmap.u32(group.last), cmap.u32(group.glyph);
    return cmap.take();
}

QByteArray utf16BigEndian(const QString& text)
{
    TableWriter bytes;
    // QString iterates over UTF-16 code units, so a character beyond the BMP is written as its
    // surrogate pair.
    for (const QChar c : text)
        bytes.u16(c.unicode());
    return bytes.take();
}

// The face's copyright (0), licence (13) and licence URL (14) records, and
// the new family's names.
QByteArray nameTable(const QByteArray& original, const QString& family)
{
    struct Record {
        quint16 platform, encoding, language, nameId;
        QByteArray text;
    };
    std::vector<Record> records;
    const auto* data = reinterpret_cast<const uchar*>(original.constData());
    // The table holds a format, a record count and a string storage offset, then 12-byte records
    // of platform, encoding, language, name id, length and offset.
    if (original.size() >= 6) {
        const quint16 count = qFromBigEndian<quint16>(data + 2);
        const quint16 stringOffset = qFromBigEndian<quint16>(data + 4);
        for (quint16 r = 0; r < count && 6 + 12 * (r + 1) <= original.size(); ++r) {
            const uchar* record = data + 6 + 12 * r;
            const quint16 nameId = qFromBigEndian<quint16>(record + 6);
            const quint16 length = qFromBigEndian<quint16>(record + 8);
            const quint16 offset = qFromBigEndian<quint16>(record + 10);
            // The loop stops at the declared count or before a record that would run past the
            // table. A record is kept only when its string lies inside the table.
            if ((nameId == 0 || nameId == 13 || nameId == 14) && stringOffset + offset + length <= original.size())
                records.push_back(Record{qFromBigEndian<quint16>(record), qFromBigEndian<quint16>(record + 2),
                                         qFromBigEndian<quint16>(record + 4), nameId,
                                         original.mid(stringOffset + offset, length)});
        }
    }
    QString postScript = family;
    // The PostScript name (id 6) may not contain spaces.
    postScript.remove(u' ');
    const std::array<std::pair<quint16, QString>, 4> names{
        {{1, family}, {2, QStringLiteral("Regular")}, {4, family}, {6, postScript}}};
    for (const auto& [nameId, text] : names)
        records.push_back(Record{3, 1, 0x409, nameId, utf16BigEndian(text)});
    // Name records must be sorted by platform, encoding, language and name id.
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return std::tie(a.platform, a.encoding, a.language, a.nameId)
            < std::tie(b.platform, b.encoding, b.language, b.nameId);
    });
    TableWriter name, strings;
    // The strings begin after the 6-byte header and the 12-byte records, and each record's offset
    // counts from there. Strings are not shared between records.
    name.u16(0), name.u16(quint16(records.size())), name.u16(quint16(6 + 12 * records.size()));
    for (const Record& record : records) {
        name.u16(record.platform), name.u16(record.encoding), name.u16(record.language), name.u16(record.nameId);
        name.u16(quint16(record.text.size())), name.u16(quint16(strings.size()));
        strings.append(record.text);
    }
    name.append(strings.take());
    return name.take();
}

void addTable(hb_face_t* builder, const char* tag, const QByteArray& table)
{
    // Duplicate mode copies the bytes, so temporaries such as maxp.take() may be freed after this
    // returns.
    HbBlob blob(hb_blob_create(table.constData(), unsigned(table.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
    hb_face_builder_add_table(builder, hb_tag_from_string(tag, 4), blob.get());
}

}  // namespace

bool allowsEmbedding(const QByteArray& os2)
{
    // A table too short to hold fsType, or no table at all, puts no limit on embedding.
    if (os2.size() < 10)
        return true;
    const quint16 fsType = qFromBigEndian<quint16>(os2.constData() + 8);
    // fsType is read at byte 8. Low bits equal to 2 mean restricted embedding, and bit 0x0200
    // means only bitmaps may be embedded. For example, 0x0008 allows embedding, while 0x0002 and
    // 0x0208 do not.
    const bool restricted = (fsType & 0x000F) == 0x0002;
    const bool bitmapOnly = fsType & 0x0200;
    return !restricted && !bitmapOnly;
}

QByteArray buildDrawingFont(const DrawingFontTables& source, const std::vector<DrawingGlyph>& glyphs,
                            const QString& family)
{
    // The count plus .notdef must fit in the 16-bit numGlyphs, whose largest value is 0xFFFF.
    if (glyphs.size() >= 0xFFFF)
        throw PrinterPageError("字形が多すぎます");
    const quint16 glyphCount = quint16(glyphs.size() + 1);
    TableWriter glyf, loca, hmtx;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool anyInk = false;
    quint16 maxPoints = 0, maxContours = 0, maxAdvance = 0;
    // loca uses long offsets, one per glyph plus one. The two zeros give .notdef offset 0 and
    // length 0, and each later entry is the end of the glyph just appended.
    loca.u32(0);
    hmtx.u16(0), hmtx.i16(0);  // .notdef: empty
    loca.u32(0);
    for (const DrawingGlyph& drawing : glyphs) {
        const TtGlyph glyph = trueTypeOutline(drawing.outline);
        glyf.append(glyfEntry(glyph));
        loca.u32(quint32(glyf.size()));
        // Advances are rounded and clamped to 16 bits: −3 becomes 0 and 70000 becomes 65535.
        const quint16 advance = quint16(std::clamp<long>(std::lround(drawing.advance), 0, 0xFFFF));
        // The left side bearing is the glyph's xMin, which is 0 for an empty glyph.
        hmtx.u16(advance), hmtx.i16(qint16(glyph.xMin));
        maxAdvance = std::max(maxAdvance, advance);
        maxPoints = std::max(maxPoints, quint16(glyph.points.size()));
        maxContours = std::max(maxContours, quint16(glyph.contourEnds.size()));
        // Only glyphs with points widen the font's box; if no glyph has any, the box stays at
        // zero.
        if (!glyph.points.empty()) {
            xMin = anyInk ? std::min(xMin, glyph.xMin) : glyph.xMin;
            yMin = anyInk ? std::min(yMin, glyph.yMin) : glyph.yMin;
            xMax = anyInk ? std::max(xMax, glyph.xMax) : glyph.xMax;
            yMax = anyInk ? std::max(yMax, glyph.yMax) : glyph.yMax;
            anyInk = true;
        }
    }

    // 54 bytes hold every head field that is kept, and a shorter table cannot be patched.
    QByteArray head = source.head.left(54);
    if (head.size() < 54)
        throw PrinterPageError("書体の情報が足りません");
    qToBigEndian<quint32>(0, head.data() + 8);  // checksum adjustment
    // The font's bounding box at bytes 36–42 comes from the new outlines. Units per em and the
    // other head fields stay as the face had them.
    put16(head, 36, quint16(qint16(xMin))), put16(head, 38, quint16(qint16(yMin)));
    put16(head, 40, quint16(qint16(xMax))), put16(head, 42, quint16(qint16(yMax)));
    // This flag matches the 32-bit loca offsets written above.
    put16(head, 50, 1);  // long loca offsets

    QByteArray hhea = source.hhea.left(36);
    if (hhea.size() < 36)
        throw PrinterPageError("書体の情報が足りません");
    // Every glyph has a full hmtx entry, so numberOfHMetrics at byte 34 equals the glyph count;
    // byte 10 holds the widest advance.
    put16(hhea, 10, maxAdvance);
    put16(hhea, 34, glyphCount);

    TableWriter maxp;
    // maxp version 1.0 is 32 bytes in all. Its point and contour maxima come from the outlines,
    // and its hinting limits are zero because no glyph has instructions.
    maxp.u32(0x00010000), maxp.u16(glyphCount), maxp.u16(maxPoints), maxp.u16(maxContours);
    maxp.u16(0), maxp.u16(0), maxp.u16(2);  // composites, zones
    for (int i = 0; i < 8; ++i)
        maxp.u16(0);  // no hinting programs

    QByteArray post = source.post.left(32);
    while (post.size() < 32)
        post.append('\0');
    // The face's post fields are kept, padded to the 32-byte fixed part, while version 3.0 drops
    // glyph names.
    qToBigEndian<quint32>(0x00030000, post.data());  // no glyph names

    HbFace builder(hb_face_builder_create());
    addTable(builder.get(), "head", head);
    addTable(builder.get(), "hhea", hhea);
    addTable(builder.get(), "maxp", maxp.take());
    // A face without OS/2 still gets a font, just without that table.
    if (!source.os2.isEmpty())
        addTable(builder.get(), "OS/2", source.os2);
    addTable(builder.get(), "post", post);
    addTable(builder.get(), "name", nameTable(source.name, family));
    addTable(builder.get(), "cmap", cmapTable(glyphs));
    addTable(builder.get(), "loca", loca.take());
    addTable(builder.get(), "glyf", glyf.take());
    addTable(builder.get(), "hmtx", hmtx.take());
    // Taking the builder face's blob serialises all the added tables into one font file.
    HbBlob font(hb_face_reference_blob(builder.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(font.get(), &length);
    if (length == 0)
        throw PrinterPageError("書体を作れません");
    // The QByteArray holds its own copy, so the blob may be released on return.
    return QByteArray(data, qsizetype(length));
}

}  // namespace platform
