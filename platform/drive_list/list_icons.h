#pragma once
// The pictures of the drive and folder lists, drawn here rather than looked
// up in the desktop's icon theme: the theme's first lookup reads its index
// files, some 7-9 ms before the window's first paint.

#include <QIcon>

namespace platform {

QIcon driveIcon();
QIcon openFolderIcon();
QIcon closedFolderIcon();

}  // namespace platform
