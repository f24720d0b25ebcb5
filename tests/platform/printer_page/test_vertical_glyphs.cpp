// Which glyph a vertical face draws for each character: every CP932
// character in every installed Japanese face is turned once, by the
// font's vertical forms alone, as HarfBuzz shapes a top-to-bottom line.

#include "platform/printer_page/mark_builder.h"
#include "platform/printer_page/printed_text.h"
#include "platform/printer_page/qt_printer_page.h"
#include "tests/support/pdf_readback.h"

#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <hb.h>
#include <unicode/ucnv.h>

#include <map>
#include <memory>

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
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// The arrow in a vertical line points along the line: down the column when
// the sheet is read, towards increasing x on the printer's page. Its head
// is the taller end of its ink.
TEST(VerticalArrow, PointsAlongTheLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("arrow.pdf");
    auto page = platform::QtPrinterPage::forPdfFile(path, QPageSize(QPageSize::A4));
    constexpr float kPoints = 48;
    constexpr double em = kPoints * 25.4 / 72;
    platform::MarkBuilder marks;
    marks.setFontSize(kPoints);
    marks.setX(20);
    marks.setY(40);
    marks.print("さる→いぬ");
    page->print({marks.take()}, {});
    page->commit();

    const QRectF arrowCell(20 + 2 * em, 40, em, em);
    const readback::Raster raster = readback::rasterize(path, 1, 300, arrowCell.adjusted(-2, -2, 2, 2));
    const QRectF ink = readback::inkBox(raster, arrowCell);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.width(), 1.5 * ink.height()) << "the arrow lies along the line";
    auto height = [&](double left) {
        return readback::inkBox(raster, QRectF(left, ink.top(), ink.width() / 5, ink.height())).height();
    };
    const double tail = height(ink.left()), head = height(ink.right() - ink.width() / 5);
    EXPECT_GT(head, 2 * tail) << "head at the line's forward end";
}

}  // namespace
