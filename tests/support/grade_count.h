#pragma once
// How many kanji a grade table puts in one grade.

#include "sheetwork/kanji_grades/grade_table.h"

#include <algorithm>

namespace kit_test {

inline int countInGrade(const kanji_grades::GradeTable& table, int grade)
{
    return static_cast<int>(std::count_if(table.grades().begin(), table.grades().end(),
                                          [grade](const auto& entry) { return entry.second == grade; }));
}

}  // namespace kit_test
