#pragma once
// The windows ask for Windows faces by name (ＭＳ Ｐゴシック, Times New
// Roman); Qt's own font substitution maps those names to Japanese faces
// installed here.

#include <QFont>

namespace sheetwork_ui {

inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kTimesNewRoman = QStringLiteral("Times New Roman");

// Idempotent; every font below installs them before it is made.
void installFaceSubstitutes();

// "ＭＳ Ｐゴシック" at the given size in points (96 dpi: 9 pt = 12 px).
QFont pGothic(double points);

// "Times New Roman" at the given size in points.
QFont timesNewRoman(double points);

// The font of every window of the program: "ＭＳ Ｐゴシック" 9 pt, 12 px,
// whose lines are 12 px apart.
QFont windowFont();

// Makes windowFont() the application's font, so message boxes, tool tips
// and Qt's own dialogs draw Japanese in the windows' face rather than in
// whatever the desktop falls back to (often a Mincho). Call once the
// QApplication exists.
void installApplicationFont();

// The font at a pixel size whose lines are at most lineHeight pixels high,
// so the lines of a text box meet a fixed grid.
QFont fontForLineHeight(const QFont& font, int lineHeight);

}  // namespace sheetwork_ui
