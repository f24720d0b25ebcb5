#pragma once
// The Windows faces the windows were designed with, mapped to Japanese
// faces installed here, through Qt's own font substitution so a window can
// keep asking for the designed name.

#include <QFont>

namespace main_window {

inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kTimesNewRoman = QStringLiteral("Times New Roman");

// Idempotent; every window of the program calls it before making fonts.
void installFaceSubstitutes();

// "ＭＳ Ｐゴシック" at the given size in points (96 dpi: 9 pt = 12 px).
QFont pGothic(double points);

// The window font: "ＭＳ Ｐゴシック" 9 pt.
QFont windowFont();

// The window font at a pixel size whose lines are at most lineHeight pixels
// high, so the lines of a text box meet a fixed grid.
QFont fontForLineHeight(const QFont& font, int lineHeight);

}  // namespace main_window
