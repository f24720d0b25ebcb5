#pragma once
// The program's pictures are SVG files of ours (pictures.qrc, ":/pictures/"),
// drawn by Qt's SVG renderer at the size a window shows them. A picture with a
// box whose id is "sheet" gets the shared sheet (sheet.svg) drawn into that
// box first, beneath the rest, so the sheet is drawn in one place only.

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace pictures {

// The picture ":/pictures/<name>.svg" drawn on a transparent image of the
// given size; a null image when there is no such picture or it is not SVG.
QImage renderImage(const QString& name, QSize size);
QPixmap renderPixmap(const QString& name, QSize size);

}  // namespace pictures
