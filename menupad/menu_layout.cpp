/*
 * Holds the eleven group frames of the menu window as a static array built on the first call. Each
 * frame gives its twips rectangle, its caption, the inclusive range of catalogue orders whose
 * buttons it holds, and the marker colour for those buttons.
 */
#include "menu_layout.h"

namespace menupad {

const std::array<GroupFrame, 11>& groupFrames()
{
    static const QColor orange(255, 224, 192), cyan(192, 255, 255), yellow(255, 255, 192), violet(192, 192, 255),
        green(192, 255, 192);
    // Four columns at 120, 2880, 5640 and 8400; each column ends at 6495.
    static const std::array<GroupFrame, 11> frames{{
        {"Frame4", "いろいろな計算", 120, 120, 2655, 3015, 0, 4, orange},
        {"Frame7", "百ます計算", 120, 3240, 2655, 2055, 5, 7, orange},
        {"Frame9", "漢字", 120, 5400, 2655, 1095, 8, 8, cyan},
        {"Frame2", "時計", 2880, 120, 2655, 2535, 9, 12, yellow},
        {"Frame3", "お金", 2880, 2760, 2655, 2055, 13, 15, yellow},
        {"Frame10", "カード", 2880, 4920, 2655, 1575, 16, 17, violet},
        {"Frame1", "角度", 5640, 120, 2655, 2055, 18, 20, yellow},
        {"Frame12", "時刻", 5640, 2280, 2655, 1095, 21, 21, green},
        {"Frame6", "１０回計算", 5640, 3480, 2655, 1455, 22, 23, green},
        {"Frame5", "見積もり計算", 5640, 5040, 2655, 1455, 24, 25, green},
        {"Frame8", "四則計算", 8400, 120, 2655, 6375, 26, 35, green},
    }};
    // The ranges 0–4, 5–7, 8, 9–12, 13–15, 16–17, 18–20, 21, 22–23, 24–25 and 26–35 follow one
    // another, so the frames cover each of the 36 orders once, in catalogue order.
    return frames;
}

}  // namespace menupad
