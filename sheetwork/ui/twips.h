#pragma once
// Window geometry is laid out in twips, as the windows were designed: 15
// twips to a pixel (96 dots per inch), rounded to the nearest pixel, as the
// designed windows were placed on the screen.

#include <QRect>

namespace sheetwork_ui {

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QRect twipsRect(int x, int y, int width, int height)
{
    return QRect(px(x), px(y), px(width), px(height));
}

}  // namespace sheetwork_ui
