#pragma once
// Window geometry is laid out in twips, as the windows were designed: 15
// twips to a pixel (96 dots per inch).

#include <QRect>

namespace main_window {

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips)
{
    return twips / kTwipsPerPixel;
}

constexpr QRect twipsRect(int x, int y, int width, int height)
{
    return QRect(px(x), px(y), px(width), px(height));
}

}  // namespace main_window
