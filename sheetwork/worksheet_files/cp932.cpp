#include "cp932.h"

#include <QStringList>
#include <QtGlobal>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <memory>

namespace worksheet {
namespace {

// ICU's Windows-31J table (alias "windows-31j"): NEC row 13, the NEC-selected
// IBM extensions, the IBM extensions and the user-defined area, with the same
// choice among duplicate codes as Windows makes when it writes.
constexpr char kConverterName[] = "ibm-943_P15A-2003";

constexpr UChar kReplacementCharacter = 0xFFFD;
// Byte 0x5C is the yen sign in this code page: Japanese Windows fonts draw
// ¥ there and teachers write money amounts with it. ICU reads it as the
// backslash and has no code for U+00A5, so both directions are mapped here.
constexpr char16_t kBackslash = u'\\';
constexpr char16_t kYenSign = u'\u00A5';
constexpr char kSubstituteByte = '?';  // what Windows writes for a character it cannot hold

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

UConverter* sharedConverter()
{
    static const ConverterHandle converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        ConverterHandle opened(ucnv_open(kConverterName, &status));
        if (U_FAILURE(status) || !opened)
            qFatal("ICU has no converter %s (%s); the ICU data is incomplete", kConverterName, u_errorName(status));
        return opened;
    }();
    return converter.get();
}

// Every invalid or unassigned byte sequence becomes one U+FFFD. ICU's own
// substitute would give U+001A for some single bytes.
void replaceInvalidBytes(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                         UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &kReplacementCharacter, 1, 0, status);
}

struct CollectedCharacters {
    QString* collected = nullptr;
};

void collect(CollectedCharacters& context, QStringView character)
{
    if (context.collected && !context.collected->contains(character))
        context.collected->append(character);
}

// Writes "?" like Windows, and notes the character so callers can refuse.
void substituteAndCollect(const void* rawContext, UConverterFromUnicodeArgs* args, const UChar* codeUnits,
                          int32_t length, UChar32, UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return;
    auto& context = *static_cast<CollectedCharacters*>(const_cast<void*>(rawContext));
    collect(context, QStringView(reinterpret_cast<const char16_t*>(codeUnits), length));
    *status = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, &kSubstituteByte, 1, 0, status);
}

}  // namespace

QString decodeCp932(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    UConverter* converter = sharedConverter();
    ucnv_reset(converter);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, replaceInvalidBytes, nullptr, nullptr, nullptr, &status);

    // One byte never gives more than one UTF-16 unit in this code page.
    QString text(bytes.size(), Qt::Uninitialized);
    UChar* target = reinterpret_cast<UChar*>(text.data());
    const char* source = bytes.data();
    ucnv_toUnicode(converter, &target, target + text.size(), &source, source + bytes.size(), nullptr, true, &status);
    if (U_FAILURE(status))
        qFatal("CP932 decoding failed: %s", u_errorName(status));
    text.truncate(target - reinterpret_cast<UChar*>(text.data()));
    text.replace(QChar(kBackslash), QChar(kYenSign));
    return text;
}

QByteArray encodeCp932(QStringView text, QString* unrepresentable)
{
    if (unrepresentable)
        unrepresentable->clear();
    if (text.isEmpty())
        return {};
    UConverter* converter = sharedConverter();
    ucnv_reset(converter);
    CollectedCharacters context{unrepresentable};
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, substituteAndCollect, &context, nullptr, nullptr, &status);

    QString withYenAsBackslash = text.toString();
    withYenAsBackslash.replace(QChar(kYenSign), QChar(kBackslash));

    // At most two bytes per UTF-16 unit.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char* target = bytes.data();
    const UChar* source = reinterpret_cast<const UChar*>(withYenAsBackslash.utf16());
    ucnv_fromUnicode(converter, &target, target + bytes.size(), &source, source + withYenAsBackslash.size(), nullptr,
                     true, &status);
    if (U_FAILURE(status))
        qFatal("CP932 encoding failed: %s", u_errorName(status));
    bytes.truncate(target - bytes.data());
    return bytes;
}

QStringList splitLines(QStringView text)
{
    // An LF-only file (from a Linux editor) has no CR LF anywhere; in a file
    // with CR LF ends a stray LF is part of its line, and splitting there
    // would move every later line away from its number.
    const bool loneLfEndsLines = !text.contains(u"\r\n");
    QStringList lines;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && !(c == u'\n' && loneLfEndsLines))
            continue;
        lines.append(text.sliced(lineStart, i - lineStart).toString());
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < text.size())
        lines.append(text.sliced(lineStart).toString());
    return lines;
}

}  // namespace worksheet
