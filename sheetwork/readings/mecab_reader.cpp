/*
 * Wraps the MeCab library. open builds a model from argv-style arguments, makes a tagger and
 * checks on a known word that readings sit where the IPA dictionary keeps them. morphemes parses a
 * sentence and converts each node's UTF-8 byte position into a UTF-16 span. reading joins the
 * readings of the non-blank words. installedMecab holds one instance, opened on first use.
 */
#include "mecab_reader.h"

#include <mecab.h>

#include <string>
#include <vector>

namespace readings {

namespace {

// Where the IPA dictionary keeps a word's reading among its features
// (品詞,細分類1,細分類2,細分類3,活用型,活用形,原形,読み,発音).
constexpr int kReadingField = 7;

// A feature of "*" or a short feature list means no reading is known, so the surface is read as
// written in katakana; an unknown "ぴよ" reads "ピヨ".
QString readingOf(const MeCab::Node& node, const QString& surface)
{
    const QStringList features = QString::fromUtf8(node.feature).split(u',');
    if (features.size() > kReadingField && features[kReadingField] != QLatin1String("*"))
        return features[kReadingField];
    return toKatakana(surface);
}

// createModel parses its arguments like a command line, so a program name is put first as argv[0].
std::vector<QByteArray> argumentBytes(const QStringList& arguments)
{
    std::vector<QByteArray> bytes{QByteArrayLiteral("sheetwork")};
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    return bytes;
}

QString lastError()
{
    return QString::fromLocal8Bit(MeCab::getLastError());
}

}  // namespace

Mecab::Mecab(std::unique_ptr<MeCab::Model> model, std::unique_ptr<MeCab::Tagger> tagger)
    : model_(std::move(model)),
      tagger_(std::move(tagger))
{
}

Mecab::~Mecab() = default;

platform::Result<std::unique_ptr<Mecab>, QString> Mecab::open(const QStringList& arguments)
{
    // argv points into these byte arrays, so bytes must stay alive until createModel returns.
    std::vector<QByteArray> bytes = argumentBytes(arguments);
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    std::unique_ptr<MeCab::Model> model(MeCab::createModel(int(argv.size()), argv.data()));
    if (!model)
        return lastError();
    std::unique_ptr<MeCab::Tagger> tagger(model->createTagger());
    if (!tagger)
        return lastError();
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<Mecab> mecab(new Mecab(std::move(model), std::move(tagger)));
    // A word every Japanese dictionary has, read where the IPA one keeps readings.
    if (mecab->reading(QStringLiteral("漢字")) != QStringLiteral("カンジ"))
        return QStringLiteral("the dictionary is not the IPA dictionary");
    return mecab;
}

std::vector<Morpheme> Mecab::morphemes(const QString& sentence)
{
    const QByteArray input = sentence.toUtf8();
    std::vector<Morpheme> words;
    const MeCab::Node* node = tagger_->parseToNode(input.constData(), std::size_t(input.size()));
    for (; node; node = node->next) {
        // The beginning- and end-of-sentence nodes carry no text and are skipped.
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        // The UTF-8 prefix up to the node is decoded to count UTF-16 units; in "新潟県", 県 starts at
        // byte 6, whose prefix "新潟" gives start 2.
        const auto byteOffset = node->surface - input.constData();
        const int start = int(QString::fromUtf8(input.constData(), byteOffset).size());
        const QString surface = QString::fromUtf8(node->surface, node->length);
        words.push_back({{start, int(surface.size())}, surface, readingOf(*node, surface)});
    }
    return words;
}

QString Mecab::reading(const QString& text)
{
    QString read;
    for (const Morpheme& word : morphemes(text)) {
        // Surfaces made only of whitespace, the full-width space included, add nothing to the
        // reading.
        if (!word.surface.trimmed().isEmpty())
            read += word.reading;
    }
    return read;
}

Mecab* installedMecab()
{
    // A failed open is cached as nullptr and is not retried for the rest of the run.
    static const std::unique_ptr<Mecab> installed = [] {
        platform::Result<std::unique_ptr<Mecab>, QString> opened = Mecab::open();
        return opened.ok() ? std::move(opened).value() : nullptr;
    }();
    return installed.get();
}

}  // namespace readings
