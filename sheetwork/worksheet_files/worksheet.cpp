/*
 * Turns the lines of a data file or print buffer into a Worksheet at the positions kSheetShape
 * gives, and keeps the line count so a caller can ask which line a use lacks. The byte overload
 * decodes with decodeFileBytes and splits the text into lines before parsing.
 */
#include "worksheet.h"

#include "cp932.h"
#include "text_encoding.h"

namespace worksheet {

std::optional<int> ParsedSheet::missingLine(int lastLine) const
{
    // With lineCount 5 and lastLine 13 the first missing line is 6; with 13 or more lines nothing
    // is missing.
    if (lineCount >= lastLine)
        return std::nullopt;
    return lineCount + 1;
}

ParsedSheet parseSheet(const QStringList& lines)
{
    ParsedSheet parsed;
    parsed.lineCount = static_cast<int>(lines.size());
    // Lines count from 1, and a number past the end gives an empty line, so a short text still
    // fills every heading and question.
    const auto lineOrEmpty = [&lines](int n) { return n <= lines.size() ? lines[n - 1] : QString(); };
    for (int n = 1; n <= kSheetShape.headingLines; ++n)
        parsed.sheet.heading[n - 1] = lineOrEmpty(n);
    for (int k = 1; k <= kSheetShape.questions; ++k)
        parsed.sheet.questions[k - 1] =
            Question{lineOrEmpty(kSheetShape.questionLine(k)), lineOrEmpty(kSheetShape.answerLine(k))};
    return parsed;
}

ParsedSheet parseSheet(QByteArrayView bytes)
{
    return parseSheet(splitLines(decodeFileBytes(bytes).text));
}

}  // namespace worksheet
