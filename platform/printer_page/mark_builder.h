#pragma once
// Builds a document the way a printer is told what to draw: a position, a
// text style and a pen stay in force until changed, and each print or line
// becomes a mark drawn with what is in force then.

#include "page_document.h"

namespace platform {

class MarkBuilder {
public:
    explicit MarkBuilder(TextStyle text = {});

    void setTextStyle(const TextStyle& text) { text_ = text; }
    void setX(float mm) { x_ = mm; }
    void setY(float mm) { y_ = mm; }
    void setFontSize(float points) { text_.points = points; }
    void setColour(QRgb colour) { text_.colour = colour; }
    void setPen(PenStyle pen) { pen_ = pen; }

    // The text unchanged, its cell's top-left corner at the position.
    void print(const QString& text);
    void line(LineMode mode, float x1, float y1, float x2, float y2, QRgb colour);

    const TextStyle& textStyle() const { return text_; }
    const PenStyle& pen() const { return pen_; }

    // The document made so far; the builder goes on with an empty one and
    // keeps what is in force.
    PageDocument take();

private:
    TextStyle text_;
    float x_ = 0, y_ = 0;
    PenStyle pen_;
    PageDocument document_;
};

}  // namespace platform
