#pragma once
// Builds a document the way a printer is told what to draw: a position, a
// text style and a pen stay in force until changed, and each print or line
// becomes a mark drawn with what is in force then.
//
// Positions and text sizes are given at a scale (a sheet drawn for one paper
// and printed on another): each is multiplied by it in double precision and
// kept as the float a printer receives. Pens are printer dots, never scaled.

#include "page_document.h"

namespace platform {

class MarkBuilder {
public:
    explicit MarkBuilder(TextStyle text = {}, double scale = 1.0);

    // The style as it is: its size is not scaled.
    void setTextStyle(const TextStyle& text);
    void setX(double x);
    void setY(double y);
    void setFontSize(double points);
    void setColour(QRgb colour);
    void setPen(PenStyle pen);

    // The text unchanged, its cell's top-left corner at the position; with a
    // room along its line (scaled too), set closer where it is longer (TextMark).
    void print(const QString& text, double room = 0);
    void line(LineMode mode, double x1, double y1, double x2, double y2, QRgb colour);

    const TextStyle& textStyle() const;
    const PenStyle& pen() const;

    // The document made so far; the builder goes on with an empty one and
    // keeps what is in force.
    PageDocument take();

private:
    float scaled(double value) const;

    double scale_;
    TextStyle text_;
    float x_ = 0, y_ = 0;
    PenStyle pen_;
    PageDocument document_;
};

}  // namespace platform
