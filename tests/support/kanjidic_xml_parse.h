#pragma once
// The grade table by a full XML parse of KANJIDIC2 with QXmlStreamReader:
// the independent reading the program's tag walk is checked against, and
// the bench's figure to beat.

#include "sheetwork/kanji_grades/grade_table.h"

#include <QXmlStreamReader>

namespace kit_test {

inline std::optional<kanji_grades::GradeTable> gradesByXmlParse(const QByteArray& xml)
{
    kanji_grades::GradeTable table;
    QXmlStreamReader reader(xml);
    QString literal;  // of the <character> being read; empty outside one
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("character"))
            literal.clear();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = reader.name();
        if (name == QLatin1String("character")) {
            literal.clear();
        } else if (name == QLatin1String("literal")) {
            literal = reader.readElementText().trimmed();
        } else if (name == QLatin1String("grade")) {
            bool isNumber = false;
            const int grade = reader.readElementText().trimmed().toInt(&isNumber);
            const QList<uint> codePoints = literal.toUcs4();
            if (isNumber && grade >= 1 && grade <= 6 && codePoints.size() == 1)
                table.add(codePoints.front(), grade);
        }
    }
    if (reader.hasError() || table.grades().empty())
        return std::nullopt;
    return table;
}

}  // namespace kit_test
