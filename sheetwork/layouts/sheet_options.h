#pragma once
// What a teacher chooses for a sheet besides its text: the paper, one of the
// two layouts, and the answers.

#include <QPageSize>
#include <QStringView>

#include <optional>

namespace layouts {

enum class Paper { A4, A5, B5, B6 };

// The layouts are drawn for B5 (JIS, 182 × 257 mm); every other paper
// scales the whole sheet by its factor.
struct PaperSize {
    Paper paper;
    const char* name;  // as the command line takes it
    QPageSize::PageSizeId pageSize;
    double scale;
};

inline constexpr PaperSize kPaperSizes[] = {
    {Paper::A4, "A4", QPageSize::A4, 1.17},
    {Paper::A5, "A5", QPageSize::A5, 0.82},
    {Paper::B5, "B5", QPageSize::JisB5, 1.0},
    {Paper::B6, "B6", QPageSize::JisB6, 0.7},
};

const PaperSize& paperSize(Paper paper);
double scaleOf(Paper paper);
QPageSize pageSizeOf(Paper paper);
// "A4" to "B6", in either case; empty for any other name.
std::optional<Paper> paperNamed(QStringView name);

enum class SheetLayout {
    AnswerSheet,  // 用紙１: the answers on a second sheet (Module2)
    AnswerStrip,  // 用紙２: the answers in a strip at the sheet's edge (Module3)
};

}  // namespace layouts
