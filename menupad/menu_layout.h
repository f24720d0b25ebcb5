#pragma once
// Where everything of the menu window stands, in twips (15 to a pixel), and
// its colours.

#include <QColor>
#include <array>

namespace menupad {

// Every twips figure of this window is a whole number of pixels
// (platform/twips/twips.h), so rounding never moves anything.

struct GroupFrame {
    const char* name;  // object name, e.g. "Frame4"
    const char* caption;
    int left, top, width, height;
    int firstOrder, lastOrder;  // the catalogue entries it holds
    QColor marker;  // fill of its buttons' marker strips
};

const std::array<GroupFrame, 11>& groupFrames();

inline constexpr int kClientWidth = 11175;
inline constexpr int kClientHeight = 7275;

// Marker strip beside each button: Shape2 for order 0 ... Shape37 for order 35.
inline constexpr int kMarkerLeft = 2400;
inline constexpr int kMarkerWidth = 135;

// Check1, the minimise option.
inline constexpr int kOptionLeft = 240, kOptionTop = 6600, kOptionWidth = 3735, kOptionHeight = 300;
// Shape1, the bottom bar; it runs past the client area right and below.
inline constexpr int kBarLeft = 0, kBarTop = 6960, kBarWidth = 11295, kBarHeight = 495;
// Label1, the banner on the bar.
inline constexpr int kBannerLeft = 6960, kBannerTop = 7020, kBannerHeight = 180;
inline const QColor kBannerTextColour{192, 192, 255};

}  // namespace menupad
