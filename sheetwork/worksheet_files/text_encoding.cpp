#include "text_encoding.h"

#include "cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace worksheet {
namespace {

const QByteArray kUtf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kUtf16LeByteOrderMark = QByteArrayLiteral("\xFF\xFE");
const QByteArray kUtf16BeByteOrderMark = QByteArrayLiteral("\xFE\xFF");

bool hasNonAsciiByte(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

// A byte-order mark at the start is the caller's to take off: one more
// after it is text (U+FEFF) and goes back into the file as it came.
QString decoded(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Empty when the bytes are not valid UTF-8 (overlong forms and encoded
// surrogates included).
std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

struct Utf8Census {
    qsizetype valid = 0;  // multi-byte sequences
    qsizetype invalid = 0;  // non-ASCII bytes that begin no valid sequence
};

// Length of the valid multi-byte UTF-8 sequence at the start of bytes, 0
// when there is none (the ranges of the Unicode standard's table 3-7).
qsizetype validSequenceLength(QByteArrayView bytes)
{
    const auto at = [&bytes](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    const unsigned char lead = at(0);
    unsigned char low = 0x80, high = 0xBF;
    qsizetype length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    return length;
}

Utf8Census utf8Census(QByteArrayView bytes)
{
    Utf8Census census;
    for (qsizetype i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
        } else if (const qsizetype length = validSequenceLength(bytes.sliced(i))) {
            ++census.valid;
            i += length;
        } else {
            ++census.invalid;
            ++i;
        }
    }
    return census;
}

// A UTF-8 file with a few damaged bytes (decodeFileBytes tells the rule).
bool mostlyUtf8(QByteArrayView bytes, const QString& asCp932)
{
    const Utf8Census census = utf8Census(bytes);
    return census.valid >= kMostlyUtf8Ratio * census.invalid && asCp932.contains(QChar::ReplacementCharacter);
}

QStringConverter::Encoding converterFor(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LeWithBom:
        return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BeWithBom:
        return QStringConverter::Utf16BE;
    case TextEncoding::Cp932:
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
        break;
    }
    return QStringConverter::Utf8;
}

}  // namespace

FileText decodeFileBytes(QByteArrayView bytes)
{
    for (const TextEncoding marked :
         {TextEncoding::Utf8WithBom, TextEncoding::Utf16LeWithBom, TextEncoding::Utf16BeWithBom}) {
        const QByteArray mark = byteOrderMark(marked);
        if (bytes.startsWith(mark))
            return {decoded(bytes.sliced(mark.size()), converterFor(marked)), marked};
    }
    // Pure ASCII reads the same either way and stays CP932, as it always was.
    if (!hasNonAsciiByte(bytes))
        return {decodeCp932(bytes), TextEncoding::Cp932};
    if (std::optional<QString> text = strictUtf8(bytes))
        return {*text, TextEncoding::Utf8};
    QString asCp932 = decodeCp932(bytes);
    if (mostlyUtf8(bytes, asCp932))
        return {decoded(bytes, QStringConverter::Utf8), TextEncoding::Utf8};
    return {asCp932, TextEncoding::Cp932};
}

QByteArray encodeFileText(QStringView text, TextEncoding encoding, QString* unrepresentable)
{
    if (encoding == TextEncoding::Cp932)
        return encodeCp932(text, unrepresentable);
    if (unrepresentable)
        unrepresentable->clear();
    QStringEncoder encoder(converterFor(encoding), QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    return byteOrderMark(encoding) + bytes;
}

TextEncoding printBufferEncoding(TextEncoding dataFileEncoding)
{
    return dataFileEncoding == TextEncoding::Cp932 ? TextEncoding::Cp932 : TextEncoding::Utf8WithBom;
}

QByteArray byteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8WithBom:
        return kUtf8ByteOrderMark;
    case TextEncoding::Utf16LeWithBom:
        return kUtf16LeByteOrderMark;
    case TextEncoding::Utf16BeWithBom:
        return kUtf16BeByteOrderMark;
    case TextEncoding::Cp932:
    case TextEncoding::Utf8:
        break;
    }
    return {};
}

}  // namespace worksheet
