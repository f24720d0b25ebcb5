#pragma once
// The reading test of a sheet (読みのテスト): the same sheet with each
// question's katakana target written in its answer's kanji, marked by a
// sideline, and the answers the readings in hiragana.

#include "kana.h"

#include "platform/result/result.h"
#include "sheetwork/worksheet_files/worksheet.h"

#include <QString>
#include <array>
#include <optional>

namespace readings {

class Mecab;

inline const QString kReadingInstruction = QStringLiteral("――線の　かん字の　読みがなを　書きましょう。");
// "問題2は読みのテストにできません：カタカナがありません": question k (from 1)
// and why it prints as in the writing test.
QString notTurnedWarning(int k, const QString& why);

// The katakana run of a question that writes its answer: the run MeCab
// reads as the answer (alone, or in the sentence in the run's place); the
// only run when there is one. Else why none can be chosen, in Japanese.
platform::Result<Span, QString> findTarget(Mecab& mecab, const QString& question, const QString& answer);

struct ReadingQuestion {
    QString text;  // as printed
    QString answer;  // as printed: the reading in hiragana, or the kanji when not turned
    std::optional<Span> sideline;  // the target's place in text, when turned
    QString notTurned;  // why the question prints as in the writing test; empty when turned or blank
};

struct ReadingSheet {
    std::array<QString, worksheet::kSheetShape.headingLines> heading;
    std::array<ReadingQuestion, worksheet::kSheetShape.questions> questions;

    // notTurnedWarning of each question that could not be turned, in order.
    QStringList warnings() const;
};

ReadingSheet readingTest(const worksheet::Worksheet& sheet, Mecab& mecab);

}  // namespace readings
