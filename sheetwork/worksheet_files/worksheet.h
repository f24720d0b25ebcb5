#pragma once
// One worksheet: three heading lines and ten questions, each holding its
// answer. A data file and the print buffer hold it line by line: the
// heading on lines 1 to 3, the questions on lines 4 to 13, the answer to the
// question on line q on line q + 10. Every line is kept exactly as written.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace worksheet {

// The one description of how lines make a sheet; every line number of the
// program comes from it.
struct SheetShape {
    int headingLines;
    int questions;

    constexpr int questionLine(int k) const { return headingLines + k; }  // k from 1
    constexpr int firstQuestionLine() const { return questionLine(1); }
    constexpr int lastQuestionLine() const { return questionLine(questions); }
    constexpr int answerOffset() const { return questions; }  // from a question's line to its answer's
    constexpr int answerLine(int k) const { return questionLine(k) + answerOffset(); }
    constexpr int lineCount() const { return answerLine(questions); }
};

inline constexpr SheetShape kSheetShape{3, 10};

struct Question {
    QString text;
    QString answer;
};

struct Worksheet {
    std::array<QString, kSheetShape.headingLines> heading;
    std::array<Question, kSheetShape.questions> questions;
};

// A sheet as the bytes of a data file or print buffer give it. Bytes too
// short for a whole sheet still parse: the lines they lack are empty, and
// lineCount says how many lines there were.
struct ParsedSheet {
    Worksheet sheet;
    int lineCount = 0;

    // The first line missing for a use that reads lines 1 to lastLine;
    // empty when there are enough.
    std::optional<int> missingLine(int lastLine) const;
};

// The lines of a text, line 1 first, as splitLines gives them.
ParsedSheet parseSheet(const QStringList& lines);
// CP932 or UTF-8 bytes, as a data file or the print buffer holds them.
ParsedSheet parseSheet(QByteArrayView bytes);

}  // namespace worksheet
