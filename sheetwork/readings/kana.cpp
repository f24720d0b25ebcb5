/*
 * Classifies katakana, finds the runs of it in a line, and converts between katakana and hiragana
 * with ICU transliterators. Each conversion direction builds its transliterator once, on its first
 * call, and keeps it in a function-local static. Text goes into an ICU UnicodeString and back as
 * UTF-16 units.
 */
#include "kana.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <stdexcept>

namespace readings {

bool isKatakana(char16_t c)
{
    // The range ァ (U+30A1) to ヺ (U+30FA) stops just before the middle dot ・ (U+30FB); the
    // long-vowel mark ー (U+30FC) is added separately.
    return (c >= u'ァ' && c <= u'ヺ') || c == u'ー';
}

// For example, "アイ漢字ウ" gives {0,2} and {4,1}.
std::vector<Span> katakanaRuns(const QString& line)
{
    std::vector<Span> runs;
    for (int i = 0; i < line.size();) {
        if (!isKatakana(line[i].unicode())) {
            ++i;
            continue;
        }
        int end = i;
        while (end < line.size() && isKatakana(line[end].unicode()))
            ++end;
        runs.push_back({i, end - i});
        i = end;
    }
    return runs;
}

namespace {

// Each transform is built once per run; ICU always has these two.
std::unique_ptr<const icu::Transliterator> makeTransform(const char* id)
{
    UErrorCode status = U_ZERO_ERROR;
    // createInstance hands back an owned pointer, which the unique_ptr takes over.
    std::unique_ptr<const icu::Transliterator> made(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    // A missing transform throws instead of returning, so every caller may assume a working
    // transliterator.
    if (U_FAILURE(status) || !made)
        throw std::logic_error(std::string("ICU has no transform ") + id);
    return made;
}

QString transliterate(const icu::Transliterator& transform, const QString& text)
{
    // QString and ICU both hold UTF-16, so the text is wrapped without any encoding conversion.
    icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    transform.transliterate(unicode);
    return QString(reinterpret_cast<const QChar*>(unicode.getBuffer()), unicode.length());
}

}  // namespace

QString toHiragana(const QString& text)
{
    // If makeTransform throws, the static stays uninitialized and the next call tries again, by
    // the language's rule for local statics.
    static const auto transform = makeTransform("Katakana-Hiragana");
    return transliterate(*transform, text);
}

QString toKatakana(const QString& text)
{
    static const auto transform = makeTransform("Hiragana-Katakana");
    return transliterate(*transform, text);
}

}  // namespace readings
