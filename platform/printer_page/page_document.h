#pragma once
// One document for the printer page: the marks it is made of, each carrying
// what it is drawn with. Keeping marks (not painted pages) lets each device
// paint them at its own resolution, and lets a test read them as they are.

#include "printer_page.h"

#include <QColor>
#include <QString>
#include <variant>
#include <vector>

namespace platform {

struct TextStyle {
    QString faceName = kDefaultVerticalFace;
    float points = 12.0f;
    bool bold = false;
    bool italic = false;
    bool strikethru = false;
    bool underline = false;
    QRgb colour = qRgb(0, 0, 0);
};

// A text longer than its room (the length along its line up to where the
// next thing on the page begins) is set closer: its advance shrunk evenly
// along the line, glyphs upright and whole, down to half, to end a quarter
// em inside the room; one too long even then prints at half and runs on.
inline constexpr float kClosestSetting = 0.5f;

struct TextMark {
    QString text;
    TextStyle style;
    float xMm = 0, yMm = 0;  // top-left corner of the text cell
    float roomMm = 0;  // along the line; 0: no limit
};

struct PenStyle {
    int dots = 1;  // printer dots of 1/300 inch
    DrawStyle style = DrawStyle::Solid;
};

struct LineMark {
    LineMode mode = LineMode::Segment;
    float x1Mm = 0, y1Mm = 0, x2Mm = 0, y2Mm = 0;
    PenStyle pen;
    QRgb colour = qRgb(0, 0, 0);
};

using PageMark = std::variant<TextMark, LineMark>;

struct PageDocument {
    std::vector<PageMark> marks;
};

}  // namespace platform
