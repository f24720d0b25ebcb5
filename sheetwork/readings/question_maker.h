#pragma once
// 問題をつくる: a question line and its answer from a sentence written
// with kanji and the word to test in it (「新潟県の　お米。」, 新潟 →
// 「ニイガタ県の　お米。」 and 新潟).

#include "kana.h"

#include <QString>

namespace readings {

class Mecab;

struct MadeQuestion {
    QString question;
    QString answer;
};

// The reading of the word at selection as MeCab reads the whole sentence,
// so that the words around it choose among its readings. A word cut out of
// a longer one drops the kana written after or before it from that one's
// reading (行 of 行く: イ); one cut out of kanji is read alone.
QString readingOfSelection(Mecab& mecab, const QString& sentence, Span selection);

// The sentence with the word in katakana, and the word as the answer.
MadeQuestion makeQuestion(Mecab& mecab, const QString& sentence, Span selection);

}  // namespace readings
