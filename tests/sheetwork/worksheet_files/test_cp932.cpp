// CP932 as teachers' files hold it: every code, the extensions, bad bytes.

#include "sheetwork/worksheet_files/cp932.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

using worksheet::decodeCp932;
using worksheet::encodeCp932;

QByteArray codeBytes(unsigned code)
{
    if (code < 0x100)
        return QByteArray(1, static_cast<char>(code));
    QByteArray bytes;
    bytes.append(static_cast<char>(code >> 8)).append(static_cast<char>(code & 0xFF));
    return bytes;
}

// Every one- and two-byte code that decodes to one character.
QList<unsigned> validCodes()
{
    QList<unsigned> codes;
    for (unsigned b = 0; b < 0x100; ++b) {
        const QString text = decodeCp932(codeBytes(b));
        if (text.size() == 1 && text[0] != QChar::ReplacementCharacter)
            codes.append(b);
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF)
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const unsigned code = lead << 8 | trail;
            const QString text = decodeCp932(codeBytes(code));
            if (text.size() == 1 && text[0] != QChar::ReplacementCharacter)
                codes.append(code);
        }
    }
    return codes;
}

// Codes that share their character with another code. Written back, each
// becomes the form Windows writes: JIS X 0208 before NEC row 13, NEC row 13
// before the IBM extensions, the IBM extensions before the NEC-selected copy.
bool isDuplicateCode(unsigned code)
{
    static const std::set<unsigned> necRow13MathSymbols{0x8790, 0x8791, 0x8792, 0x8795, 0x8796,
                                                        0x8797, 0x879A, 0x879B, 0x879C};
    const bool necSelectedIbm = code >= 0xED40 && code <= 0xEEFC;
    const bool ibmRomanNumeralsAndNot = code >= 0xFA4A && code <= 0xFA54;  // Ⅰ–Ⅹ, ￢
    const bool ibmSymbols = code >= 0xFA58 && code <= 0xFA5B;  // ㈱ № ℡ ∵
    return necRow13MathSymbols.count(code) || necSelectedIbm || ibmRomanNumeralsAndNot || ibmSymbols;
}

TEST(Cp932, EveryCodeReadAndWrittenAgainGivesTheSameBytesExceptDuplicates)
{
    const QList<unsigned> codes = validCodes();
    int singleByte = 0;
    int duplicates = 0;
    for (unsigned code : codes) {
        const QByteArray bytes = codeBytes(code);
        const QString character = decodeCp932(bytes);
        QString unrepresentable;
        const QByteArray written = encodeCp932(character, &unrepresentable);
        ASSERT_TRUE(unrepresentable.isEmpty()) << std::hex << code;
        singleByte += bytes.size() == 1;
        if (isDuplicateCode(code)) {
            ++duplicates;
            EXPECT_NE(written, bytes) << std::hex << code;
            EXPECT_EQ(decodeCp932(written), character) << std::hex << code;
            EXPECT_EQ(written, encodeCp932(decodeCp932(written))) << std::hex << code;
        } else {
            EXPECT_EQ(written, bytes) << std::hex << code;
        }
    }
    // 0x00–0x7F and the half-width katakana 0xA1–0xDF; 7724 double-byte codes
    // of Windows-31J and the 1880 codes of the user-defined area F040–F9FC.
    EXPECT_EQ(singleByte, 128 + 63);
    EXPECT_EQ(codes.size() - singleByte, 7724 + 1880);
    EXPECT_EQ(duplicates, 398);
}

struct NamedCode {
    unsigned code;
    char16_t character;
};

TEST(Cp932, ExtensionsAndWindowsFormsDecodeToTheirCharacters)
{
    const NamedCode table[] = {
        {0x8740, u'①'},  {0x8749, u'⑩'},  {0x878A, u'㈱'}, {0xFBFC, u'髙'},     {0xFAB1, u'﨑'},
        {0x8160, u'～'}, {0x817C, u'－'}, {0x81CA, u'￢'}, {0x8161, u'∥'},      {0x815F, u'＼'},
        {0x5C, u'¥'},    {0x7E, u'~'},    {0xB1, u'ｱ'},    {0xF040, u'\uE000'}, {0xF9FC, u'\uE757'},
    };
    for (const NamedCode& entry : table) {
        EXPECT_EQ(decodeCp932(codeBytes(entry.code)), QString(QChar(entry.character))) << std::hex << entry.code;
        EXPECT_EQ(encodeCp932(QString(QChar(entry.character))), codeBytes(entry.code)) << std::hex << entry.code;
    }
    // The NEC-selected copies of 髙 and 﨑, and the three forms of ￢.
    EXPECT_EQ(encodeCp932(decodeCp932(codeBytes(0xEEE0))), codeBytes(0xFBFC));
    EXPECT_EQ(encodeCp932(decodeCp932(codeBytes(0xED95))), codeBytes(0xFAB1));
    EXPECT_EQ(encodeCp932(decodeCp932(codeBytes(0xEEF9))), codeBytes(0x81CA));
    EXPECT_EQ(encodeCp932(decodeCp932(codeBytes(0xFA54))), codeBytes(0x81CA));
    // Byte 0x5C is the yen sign there; a typed backslash is written as the
    // same byte, the only one the code page has for either.
    EXPECT_EQ(encodeCp932(u"\\¥"_s), QByteArray("\x5C\x5C"));
    EXPECT_EQ(decodeCp932("100\x5C"), u"100¥"_s);
}

TEST(Cp932, InvalidBytesBecomeReplacementCharactersAndKeepWhatFollows)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\x80", u"\uFFFD"_s},  // not in CP932 (Windows maps it to U+0080)
        {"\xA0\xFD\xFE\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"_s},
        {"\x85\x40", u"\uFFFD"_s},  // an empty row
        {"\x81\r\nA", u"\uFFFD\r\nA"_s},  // a lead byte cut off by a line end
        {"A\x82", u"A\uFFFD"_s},  // a lead byte at the very end
        {"\x82\xA0\x82", u"あ\uFFFD"_s},
        {QByteArray("\0a", 2), QString(QChar(0)) + u'a'},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(decodeCp932(entry.bytes), entry.text) << entry.bytes.toHex().toStdString();
}

TEST(Cp932, UnrepresentableCharactersAreNamedOnceInOrderAndWrittenAsQuestionMarks)
{
    QString unrepresentable;
    const QByteArray bytes = encodeCp932(u"漢𠮟字😀𠮟\uFFFD"_s, &unrepresentable);
    EXPECT_EQ(unrepresentable, u"𠮟😀\uFFFD"_s);
    EXPECT_EQ(bytes, QByteArray("\x8A\xBF?\x8E\x9A???"));

    encodeCp932(u"漢字"_s, &unrepresentable);
    EXPECT_TRUE(unrepresentable.isEmpty());
}

TEST(Cp932, LineRule)
{
    const struct {
        const char* name;
        QString text;
        QStringList lines;
    } cases[] = {
        {"CR LF", u"a\r\nb\r\n"_s, {u"a"_s, u"b"_s}},
        {"lone CR", u"a\rb\r"_s, {u"a"_s, u"b"_s}},
        {"LF only", u"a\nb\n"_s, {u"a"_s, u"b"_s}},
        {"stray LF in a CR LF text", u"a\nb\r\nc\r\n"_s, {u"a\nb"_s, u"c"_s}},
        {"stray LF at a line's start", u"a\r\n\nb\r\n"_s, {u"a"_s, u"\nb"_s}},
        {"lone CR still ends a line in a CR LF text", u"a\rb\nc\r\nd"_s, {u"a"_s, u"b\nc"_s, u"d"_s}},
        {"no end at the end", u"a\r\nb"_s, {u"a"_s, u"b"_s}},
        {"empty text", QString(), {}},
        {"one empty line", u"\r\n"_s, {QString()}},
        {"empty lines between", u"a\r\n\r\n\rb"_s, {u"a"_s, QString(), QString(), u"b"_s}},
        {"CR then CR LF", u"a\r\r\nb"_s, {u"a"_s, QString(), u"b"_s}},
        {"LF then CR is two ends", u"a\n\rb"_s, {u"a"_s, QString(), u"b"_s}},
        {"two empty lines", u"\r\n\r\n"_s, {QString(), QString()}},
        {"mixed ends", u"一\r二\n三\r四"_s, {u"一"_s, u"二"_s, u"三"_s, u"四"_s}},
        {"mixed ends with a CR LF", u"一\r二\n三\r\n四"_s, {u"一"_s, u"二\n三"_s, u"四"_s}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(worksheet::splitLines(entry.text), entry.lines) << entry.name;
}

}  // namespace
