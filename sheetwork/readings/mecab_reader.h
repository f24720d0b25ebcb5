#pragma once
// MeCab with the IPA dictionary: how Japanese text is read, in katakana.
// The dictionary is an optional part of the installation; without it the
// features that read text say so (kDictionaryMissing) and the rest of the
// program works.

#include "kana.h"

#include "platform/result/result.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace MeCab {
class Model;
class Tagger;
}  // namespace MeCab

namespace readings {

inline const QString kDictionaryMissing =
    QStringLiteral("読みの辞書がありません（MeCab の IPA 辞書：mecab-ipadic-utf8 パッケージ）。");

// One word of a sentence as MeCab cuts it.
struct Morpheme {
    Span span;  // where it stands in the sentence
    QString surface;
    QString reading;  // katakana; the surface itself for a word the dictionary lacks
};

class Mecab {
public:
    // MeCab as configured on this machine (the rc file named by MECABRC,
    // else /etc/mecabrc, and the dictionary it names), with arguments on
    // top ({"-d", folder}). The error is MeCab's own words, for a log; a
    // dictionary other than the IPA one is refused, as its readings lie
    // elsewhere in a word's features.
    static platform::Result<std::unique_ptr<Mecab>, QString> open(const QStringList& arguments = {});
    ~Mecab();
    Mecab(const Mecab&) = delete;
    Mecab& operator=(const Mecab&) = delete;

    std::vector<Morpheme> morphemes(const QString& sentence);
    // The reading of a text in katakana, blanks left out; kana the
    // dictionary does not know read as they are written.
    QString reading(const QString& text);

private:
    Mecab(std::unique_ptr<MeCab::Model> model, std::unique_ptr<MeCab::Tagger> tagger);

    std::unique_ptr<MeCab::Model> model_;
    std::unique_ptr<MeCab::Tagger> tagger_;
};

// The installed MeCab, opened once per run on first use (the dictionary
// takes a moment to map); nullptr when it cannot be opened.
Mecab* installedMecab();

}  // namespace readings
