// Which glyph a vertical face draws for each character: every CP932
// character in every installed Japanese face is turned once, by the
// font's vertical forms alone, as HarfBuzz shapes a top-to-bottom line.

#include "platform/printer_page/mark_builder.h"
#include "platform/printer_page/pdf_file_page.h"
#include "platform/printer_page/printed_text.h"
#include "tests/support/pdf_readback.h"

#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <hb.h>
#include <unicode/ucnv.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using platform::PrintedTextPainter;

// Every character CP932 holds: its single bytes and each lead and trail
// byte pair, decoded by ICU's Windows-31J table.
std::vector<char32_t> cp932Characters()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open("ibm-943_P15A-2003", &status), ucnv_close);
    EXPECT_TRUE(U_SUCCESS(status));
    std::vector<std::string> codes;
    for (int b = 0x20; b <= 0xDF; ++b)
        if (b < 0x7F || b >= 0xA1)
            codes.push_back(std::string(1, char(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F)
                codes.push_back(std::string{char(lead), char(trail)});
    }
    std::vector<char32_t> characters;
    for (const std::string& code : codes) {
        UChar out[4];
        status = U_ZERO_ERROR;
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        const int32_t length = ucnv_toUChars(converter.get(), out, 4, code.data(), int32_t(code.size()), &status);
        if (U_FAILURE(status) || length == 0)
            continue;
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(out), length);
        const auto ucs4 = text.toUcs4();
        if (ucs4.size() == 1 && ucs4[0] >= 0x20 && ucs4[0] != 0x7F)
            characters.push_back(ucs4[0]);
    }
    return characters;
}

QString fontFile(const QString& family)
{
    QProcess fcMatch;
    fcMatch.start("fc-match", {"-f", "%{file}", family + ":style=Regular"});
    fcMatch.waitForFinished();
    return QString::fromLocal8Bit(fcMatch.readAllStandardOutput());
}

// HarfBuzz straight from the font file, Qt not involved.
class FileShaper {
public:
    explicit FileShaper(const QString& path)
    {
        hb_blob_t* blob = hb_blob_create_from_file(path.toLocal8Bit().constData());
        face_ = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        font_ = hb_font_create(face_);
    }
    ~FileShaper()
    {
        hb_font_destroy(font_);
        hb_face_destroy(face_);
    }
    FileShaper(const FileShaper&) = delete;
    FileShaper& operator=(const FileShaper&) = delete;

    unsigned glyphCount() const { return hb_face_get_glyph_count(face_); }

    // The glyphs of one character shaped alone; top to bottom uses the
    // features HarfBuzz applies by default, plus any asked for.
    std::vector<quint32> shape(char32_t c, bool topToBottom, const char* extraFeature = nullptr) const
    {
        hb_buffer_t* buffer = hb_buffer_create();
        const uint32_t text[] = {c};
        hb_buffer_add_utf32(buffer, text, 1, 0, 1);
        hb_buffer_guess_segment_properties(buffer);
        if (topToBottom)
            hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
        hb_feature_t feature{};
        if (extraFeature)
            feature =
                hb_feature_t{hb_tag_from_string(extraFeature, 4), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
        hb_shape(font_, buffer, extraFeature ? &feature : nullptr, extraFeature ? 1 : 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        std::vector<quint32> glyphs;
        for (unsigned g = 0; g < count; ++g)
            glyphs.push_back(infos[g].codepoint);
        hb_buffer_destroy(buffer);
        return glyphs;
    }

private:
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
};

std::string faceTestName(const testing::TestParamInfo<const char*>& info)
{
    std::string name;
    for (const char* c = info.param; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

class VerticalGlyphs : public testing::TestWithParam<const char*> {};

TEST_P(VerticalGlyphs, EveryCp932CharacterTurnedOnceByVert)
{
    const QString family = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFontDatabase::hasFamily(family)) << "font not installed";
    static const std::vector<char32_t> characters = cp932Characters();
    ASSERT_GT(characters.size(), 7000u);

    PrintedTextPainter painter;
    std::map<QString, std::unique_ptr<FileShaper>> shapers;
    auto shaperFor = [&](const QString& fontFamily) -> FileShaper& {
        auto& shaper = shapers[fontFamily];
        if (!shaper)
            shaper = std::make_unique<FileShaper>(fontFile(fontFamily));
        return *shaper;
    };
    int compared = 0, turnedTwiceByVrt2 = 0, mismatches = 0;
    for (char32_t c : characters) {
        platform::TextMark mark;
        mark.text = QString::fromUcs4(&c, 1);
        mark.style.faceName = "@" + family;
        const auto drawn = painter.drawnGlyphs(mark);
        ASSERT_EQ(drawn.size(), 1u) << std::hex << unsigned(c);
        FileShaper& shaper = shaperFor(drawn[0].family);
        const std::vector<quint32> expected = shaper.shape(c, drawn[0].upright);
        ++compared;
        if (expected != std::vector<quint32>{drawn[0].glyph} && ++mismatches <= 10)
            ADD_FAILURE() << "U+" << std::hex << unsigned(c) << " in " << drawn[0].family.toStdString()
                          << ": drew glyph " << std::dec << drawn[0].glyph << ", vert alone gives "
                          << (expected.empty() ? 0 : expected[0]);
        if (drawn[0].upright && drawn[0].family == family && shaper.shape(c, true, "vrt2") != expected)
            ++turnedTwiceByVrt2;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(compared, int(characters.size()));
    RecordProperty("vrt2_would_turn_again", turnedTwiceByVrt2);
    // The BIZ UD faces are where vrt2 turned characters a second time: the
    // table really covers them.
    if (family.startsWith("BIZ")) {
        EXPECT_GT(turnedTwiceByVrt2, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(InstalledJapaneseFaces, VerticalGlyphs,
                         testing::Values("BIZ UDMincho", "BIZ UDPMincho", "BIZ UDGothic", "BIZ UDPGothic",
                                         "IPAexMincho", "IPAexGothic", "IPAmjMincho"),
                         faceTestName);

// Unicode's Vertical_Orientation (U, R, Tu or Tr) of each character, as
// Perl's own copy of the Unicode Character Database gives it: a source
// apart from the ICU the painter asks.
std::map<char32_t, std::string> verticalOrientations(const std::u32string& characters)
{
    QStringList arguments{
        "-e",
        "for my $code (@ARGV) { my $c = chr hex $code;"
        " for my $vo (qw(U R Tu Tr)) { print \"$code $vo\\n\" if $c =~ /\\p{Vertical_Orientation=$vo}/ } }"};
    for (char32_t c : characters)
        arguments.append(QString::number(unsigned(c), 16));
    QProcess perl;
    perl.start("perl", arguments);
    EXPECT_TRUE(perl.waitForFinished(60000));
    std::map<char32_t, std::string> orientations;
    for (const QByteArray& line : perl.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            orientations[char32_t(fields[0].toUInt(nullptr, 16))] = fields[1].toStdString();
    }
    return orientations;
}

class VerticalOrientation : public testing::TestWithParam<const char*> {};

// Each character stands as Unicode's Vertical_Orientation says: U upright,
// R sideways, Tu and Tr with the font's vertical form where HarfBuzz's vert
// gives one, else Tu upright and Tr sideways; and it is drawn with the
// glyph HarfBuzz gives for that orientation from the font file.
TEST_P(VerticalOrientation, FollowsUnicodeAndTheFontsVerticalForms)
{
    const QString family = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFontDatabase::hasFamily(family)) << "font not installed";
    const std::u32string characters = U"‼⁉©⇒←→↑↓－°′″…―、。，「」（）ー～：ぁッA1漢字かア";
    const std::map<char32_t, std::string> orientations = verticalOrientations(characters);
    ASSERT_EQ(orientations.size(), characters.size());

    PrintedTextPainter painter;
    std::set<std::string> kindsSeen;
    for (char32_t c : characters) {
        // Between Latin letters, so that a digit is not set across a cell.
        platform::TextMark mark;
        mark.text = "x" + QString::fromUcs4(&c, 1) + "x";
        mark.style.faceName = "@" + family;
        const auto drawn = painter.drawnGlyphs(mark);
        ASSERT_EQ(drawn.size(), 3u) << std::hex << unsigned(c);
        const PrintedTextPainter::DrawnGlyph glyph = drawn[1];
        const FileShaper shaper(fontFile(glyph.family));
        const std::string& vo = orientations.at(c);
        const bool vertForm = shaper.shape(c, true) != shaper.shape(c, false);
        const bool upright = vo == "U" || vo == "Tu" || (vo == "Tr" && vertForm);
        kindsSeen.insert(vo + (vertForm ? "+vert" : ""));
        EXPECT_EQ(glyph.upright, upright)
            << "U+" << std::hex << unsigned(c) << " (" << vo << ") in " << glyph.family.toStdString();
        EXPECT_EQ(std::vector<quint32>{glyph.glyph}, shaper.shape(c, upright))
            << "U+" << std::hex << unsigned(c) << " in " << glyph.family.toStdString();
    }
    // The table holds every kind the rule tells apart in this face.
    for (const char* kind : {"U", "R", "Tu+vert", "Tr+vert"})
        EXPECT_TRUE(kindsSeen.count(kind)) << kind;
}

INSTANTIATE_TEST_SUITE_P(SheetFaces, VerticalOrientation,
                         testing::Values("BIZ UDMincho", "IPAexMincho", "BIZ UDGothic"), faceTestName);

struct InkCase {
    const char* text;  // the character looked at is the third
    bool pointsForward;  // an arrow whose head is the taller end of its ink
};

class VerticalInk : public testing::TestWithParam<InkCase> {};

// How a character's ink lies on the printer's page, where the line runs
// towards increasing x: a character that reads upright in the column (‼)
// or is turned to run down it (arrows, the dash －, the long vowel mark)
// lies along x. An arrow's head is the taller end of its ink.
TEST_P(VerticalInk, LiesAlongTheLine)
{
    const InkCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("ink.pdf");
    auto page = std::make_unique<platform::PdfFilePage>(path, QPageSize(QPageSize::A4));
    constexpr float kPoints = 48;
    constexpr double em = kPoints * 25.4 / 72;
    platform::MarkBuilder marks;
    marks.setFontSize(kPoints);
    marks.setX(20);
    marks.setY(40);
    marks.print(QString::fromUtf8(c.text));
    page->print({marks.take()}, {});
    page->commit();

    const QRectF cell(20 + 2 * em, 40, em, em);
    const readback::Raster raster = readback::rasterize(path, 1, 300, cell.adjusted(-2, -2, 2, 2));
    const QRectF ink = readback::inkBox(raster, cell);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.width(), 1.5 * ink.height()) << "lies along the line";
    if (!c.pointsForward)
        return;
    auto height = [&](double left) {
        return readback::inkBox(raster, QRectF(left, ink.top(), ink.width() / 5, ink.height())).height();
    };
    const double tail = height(ink.left()), head = height(ink.right() - ink.width() / 5);
    EXPECT_GT(head, 2 * tail) << "head at the line's forward end";
}

INSTANTIATE_TEST_SUITE_P(Characters, VerticalInk,
                         testing::Values(InkCase{"さる→いぬ", true}, InkCase{"さる⇒いぬ", false},
                                         InkCase{"さる‼いぬ", false}, InkCase{"さる⁉いぬ", false},
                                         InkCase{"さる－いぬ", false}, InkCase{"さるーいぬ", false}));

}  // namespace
