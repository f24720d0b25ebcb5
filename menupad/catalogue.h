#pragma once
// The 36 workbooks of the menu, one per button, in the menu's focus order.

#include <QString>
#include <array>

namespace menupad {

struct CatalogueEntry {
    int order;  // place in the focus order, 0 to 35
    const char* button;  // the button's object name
    const char* caption;  // the button's text
    int top;  // the button's top inside its frame, in twips
    const char* stem;  // the workbook's path below the program folder, "/" between folders, no extension

    QString buttonName() const { return QString::fromUtf8(button); }
    QString captionText() const { return QString::fromUtf8(caption); }
    QString workbookStem() const { return QString::fromUtf8(stem); }
};

inline constexpr int kCatalogueSize = 36;

const std::array<CatalogueEntry, kCatalogueSize>& catalogue();

// Every catalogue button lies at this left edge in its frame, with this size (twips).
inline constexpr int kCatalogueButtonLeft = 240;
inline constexpr int kCatalogueButtonWidth = 2175;
inline constexpr int kCatalogueButtonHeight = 375;

}  // namespace menupad
