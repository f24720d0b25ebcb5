#pragma once
// Katakana and hiragana: the katakana runs a question writes its target in,
// and the two kana turned into each other by ICU's transliteration.

#include <QString>
#include <vector>

namespace readings {

// Katakana letters and the long-vowel mark ー; not the middle dot ・, which
// separates words.
bool isKatakana(char16_t c);

struct Span {
    int start = 0;  // UTF-16 offset in the line
    int length = 0;

    int end() const { return start + length; }
    bool operator==(const Span&) const = default;
};

// The runs of katakana in a line, in order.
std::vector<Span> katakanaRuns(const QString& line);

QString toHiragana(const QString& text);
QString toKatakana(const QString& text);

}  // namespace readings
