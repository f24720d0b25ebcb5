#pragma once
// The main window's pictures: the 16 x 16 pictures of the toolbar's image
// list and of the frame buttons, the program icon and the About box's logo,
// drawn from the program's SVG pictures (sheetwork/pictures). Nothing is
// loaded from a theme, so they look the same on every desktop and under the
// offscreen platform.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <vector>

namespace main_window {

enum class Picture { Shuffle, Font, Print, DataEdit, Exit, Help };

inline constexpr int kPictureSize = 16;

QPixmap drawPicture(Picture picture);

// ImageList1: the toolbar's pictures, in the order of the pictures above.
std::vector<QPixmap> imageList1();

// The program icon at one size: a test sheet with a red circle of praise.
QImage drawProgramImage(int size);
QIcon programIcon();

// The About box's logo, drawn for the given size.
QPixmap drawLogo(int width, int height);

}  // namespace main_window
