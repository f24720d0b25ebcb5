#include "mark_builder.h"

#include <utility>

namespace platform {

MarkBuilder::MarkBuilder(TextStyle text)
    : text_(std::move(text))
{
}

void MarkBuilder::print(const QString& text)
{
    document_.marks.emplace_back(TextMark{text, text_, x_, y_});
}

void MarkBuilder::line(LineMode mode, float x1, float y1, float x2, float y2, QRgb colour)
{
    document_.marks.emplace_back(LineMark{mode, x1, y1, x2, y2, pen_, colour});
}

PageDocument MarkBuilder::take()
{
    return std::exchange(document_, PageDocument{});
}

}  // namespace platform
