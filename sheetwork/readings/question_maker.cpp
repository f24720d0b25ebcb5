#include "question_maker.h"

#include "mecab_reader.h"

#include <algorithm>
#include <optional>

namespace readings {

namespace {

bool isKana(const QString& text)
{
    const QString katakana = toKatakana(text);
    return std::all_of(katakana.begin(), katakana.end(), [](QChar c) { return isKatakana(c.unicode()); });
}

// The reading of the part of a word inside the selection: the word's own
// when all of it is inside; without the kana outside it when they spell
// the ends of its reading; empty when the part cannot be told from the
// word's reading.
std::optional<QString> partReading(const Morpheme& word, Span selection)
{
    const int from = std::max(word.span.start, selection.start) - word.span.start;
    const int to = std::min(word.span.end(), selection.end()) - word.span.start;
    const QString before = toKatakana(word.surface.left(from));
    const QString after = toKatakana(word.surface.mid(to));
    if (!isKana(before) || !isKana(after) || !word.reading.startsWith(before) || !word.reading.endsWith(after)
        || word.reading.size() <= before.size() + after.size())
        return std::nullopt;
    return word.reading.mid(before.size(), word.reading.size() - before.size() - after.size());
}

}  // namespace

QString readingOfSelection(Mecab& mecab, const QString& sentence, Span selection)
{
    QString reading;
    for (const Morpheme& word : mecab.morphemes(sentence)) {
        if (word.span.end() <= selection.start || word.span.start >= selection.end())
            continue;
        const std::optional<QString> part = partReading(word, selection);
        if (!part)
            return mecab.reading(sentence.mid(selection.start, selection.length));
        reading += *part;
    }
    return reading;
}

MadeQuestion makeQuestion(Mecab& mecab, const QString& sentence, Span selection)
{
    QString question = sentence;
    question.replace(selection.start, selection.length, readingOfSelection(mecab, sentence, selection));
    return {question, sentence.mid(selection.start, selection.length)};
}

}  // namespace readings
