#include "text_encoding.h"

#include "cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace worksheet {
namespace {

const QByteArray kUtf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool hasNonAsciiByte(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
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

QString lenientUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

}  // namespace

FileText decodeFileBytes(QByteArrayView bytes)
{
    if (bytes.startsWith(kUtf8ByteOrderMark))
        return {lenientUtf8(bytes.sliced(kUtf8ByteOrderMark.size())), TextEncoding::Utf8WithBom};
    // Pure ASCII reads the same either way and stays CP932, as it always was.
    if (hasNonAsciiByte(bytes))
        if (std::optional<QString> text = strictUtf8(bytes))
            return {*text, TextEncoding::Utf8};
    return {decodeCp932(bytes), TextEncoding::Cp932};
}

QByteArray encodeFileText(QStringView text, TextEncoding encoding, QString* unrepresentable)
{
    switch (encoding) {
    case TextEncoding::Cp932:
        return encodeCp932(text, unrepresentable);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
        break;
    }
    if (unrepresentable)
        unrepresentable->clear();
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    return encoding == TextEncoding::Utf8WithBom ? kUtf8ByteOrderMark + bytes : bytes;
}

TextEncoding printBufferEncoding(TextEncoding dataFileEncoding)
{
    return dataFileEncoding == TextEncoding::Cp932 ? TextEncoding::Cp932 : TextEncoding::Utf8WithBom;
}

}  // namespace worksheet
