/*
 * Records marks into a PageDocument, multiplying positions, text sizes and rooms by the builder's
 * scale, while pens and colours pass through unchanged.
 */
#include "mark_builder.h"

#include <utility>

namespace platform {

MarkBuilder::MarkBuilder(TextStyle text, double scale)
    : scale_(scale),
      text_(std::move(text))
{
}

void MarkBuilder::setTextStyle(const TextStyle& text)
{
    text_ = text;
}

void MarkBuilder::setX(double x)
{
    x_ = scaled(x);
}

void MarkBuilder::setY(double y)
{
    y_ = scaled(y);
}

void MarkBuilder::setFontSize(double points)
{
    // Only this setter scales the size; setTextStyle stores it as given.
    text_.points = scaled(points);
}

void MarkBuilder::setColour(QRgb colour)
{
    text_.colour = colour;
}

void MarkBuilder::setPen(PenStyle pen)
{
    pen_ = pen;
}

void MarkBuilder::print(const QString& text, double room)
{
    // A room of zero or less stays 0, meaning no room; at scale 0.5, a room of 100 becomes 50.
    document_.marks.emplace_back(TextMark{text, text_, x_, y_, room > 0 ? scaled(room) : 0.0f});
}

void MarkBuilder::line(LineMode mode, double x1, double y1, double x2, double y2, QRgb colour)
{
    document_.marks.emplace_back(LineMark{mode, scaled(x1), scaled(y1), scaled(x2), scaled(y2), pen_, colour});
}

const TextStyle& MarkBuilder::textStyle() const
{
    return text_;
}

const PenStyle& MarkBuilder::pen() const
{
    return pen_;
}

PageDocument MarkBuilder::take()
{
    // The position, text style and pen stay as they are.
    return std::exchange(document_, PageDocument{});
}

float MarkBuilder::scaled(double value) const
{
    return static_cast<float>(value * scale_);
}

}  // namespace platform
