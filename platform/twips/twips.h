#pragma once
// Window geometry in twips: a fixed pixel layout at 96 dpi, 15 twips to a
// pixel, each figure rounded to the nearest pixel. Both programs' windows are
// placed with it.

#include <QRect>

namespace platform {

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QRect twipsRect(int x, int y, int width, int height)
{
    return QRect(px(x), px(y), px(width), px(height));
}

}  // namespace platform
