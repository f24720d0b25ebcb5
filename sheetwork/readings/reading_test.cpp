/*
 * Builds a sheet's reading test. For each question, the katakana run that stands for the answer is
 * found and replaced by the answer's kanji; the sideline is recorded and the run's reading becomes
 * the answer in hiragana. When no run can be chosen, the question stays as in the writing test and
 * keeps the reason. MeCab is consulted only when a question has more than one run. The heading's
 * third line is replaced by the reading instruction.
 */
#include "reading_test.h"

#include "mecab_reader.h"

#include <vector>

namespace readings {

namespace {

QString withAnswerAt(const QString& question, Span run, const QString& answer)
{
    return QString(question).replace(run.start, run.length, answer);
}

// A run matches either when the answer alone reads as the run, or when the sentence with the
// answer in the run's place reads the same as the sentence as it is.
bool readsAsAnswer(Mecab& mecab, const QString& question, Span run, const QString& answer)
{
    return mecab.reading(answer) == question.mid(run.start, run.length)
        || mecab.reading(withAnswerAt(question, run, answer)) == mecab.reading(question);
}

// The sideline starts where the run did, with the answer's length; run {0,4} ニイガタ with answer 新潟
// gives sideline {0,2} and answer にいがた.
ReadingQuestion turned(const worksheet::Question& question, Span target)
{
    return {withAnswerAt(question.text, target, question.answer),
            toHiragana(question.text.mid(target.start, target.length)),
            Span{target.start, int(question.answer.size())},
            {}};
}

ReadingQuestion readingQuestion(Mecab& mecab, const worksheet::Question& question)
{
    // A blank question stays blank and leaves notTurned empty, so it raises no warning.
    if (question.text.isEmpty())
        return {question.text, question.answer, std::nullopt, {}};
    const platform::Result<Span, QString> target = findTarget(mecab, question.text, question.answer);
    if (!target.ok())
        return {question.text, question.answer, std::nullopt, target.error()};
    return turned(question, target.value());
}

}  // namespace

platform::Result<Span, QString> findTarget(Mecab& mecab, const QString& question, const QString& answer)
{
    if (answer.trimmed().isEmpty())
        return QStringLiteral("答えがありません");
    const std::vector<Span> runs = katakanaRuns(question);
    if (runs.empty())
        return QStringLiteral("カタカナがありません");
    // A single run is taken without asking MeCab, even if its reading differs from the answer.
    if (runs.size() == 1)
        return runs.front();
    std::vector<Span> matching;
    for (const Span& run : runs) {
        if (readsAsAnswer(mecab, question, run, answer))
            matching.push_back(run);
    }
    if (matching.size() == 1)
        return matching.front();
    if (matching.empty())
        return QStringLiteral("答え「%1」と読みの合うカタカナがありません").arg(answer);
    // Two or more matches are refused, and the count is given in the message.
    return QStringLiteral("答え「%1」と読みの合うカタカナが%2か所あります").arg(answer).arg(matching.size());
}

QString notTurnedWarning(int k, const QString& why)
{
    return QStringLiteral("問題%1は読みのテストにできません：%2").arg(k).arg(why);
}

QStringList ReadingSheet::warnings() const
{
    QStringList lines;
    for (std::size_t k = 0; k < questions.size(); ++k) {
        if (!questions[k].notTurned.isEmpty())
            lines << notTurnedWarning(int(k) + 1, questions[k].notTurned);
    }
    return lines;
}

ReadingSheet readingTest(const worksheet::Worksheet& sheet, Mecab& mecab)
{
    ReadingSheet test;
    test.heading = sheet.heading;
    // Only the third heading line changes; the other heading lines are kept from the sheet.
    test.heading[2] = kReadingInstruction;
    for (std::size_t k = 0; k < sheet.questions.size(); ++k)
        test.questions[k] = readingQuestion(mecab, sheet.questions[k]);
    return test;
}

}  // namespace readings
