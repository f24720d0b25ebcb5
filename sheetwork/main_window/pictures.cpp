/*
 * Turns each Picture into the name of one of the program's SVG pictures and renders it through
 * pictures::renderPixmap as a kPictureSize square. The program picture is rendered instead at six
 * fixed icon sizes, or at a logo's given width and height. programIcon builds its images on its
 * first call and wraps them in a fresh QIcon on every call.
 */
#include "pictures.h"

#include "sheetwork/pictures/svg_picture.h"

namespace main_window {

namespace {

QString pictureName(Picture picture)
{
    switch (picture) {
    case Picture::Shuffle:
        return QStringLiteral("shuffle");
    case Picture::Font:
        return QStringLiteral("font");
    case Picture::Print:
        return QStringLiteral("print");
    case Picture::DataEdit:
        return QStringLiteral("data_edit");
    case Picture::Exit:
        return QStringLiteral("exit");
    case Picture::Help:
        return QStringLiteral("help");
    }
    return {};
}

const QString kProgramPicture = QStringLiteral("program");

}  // namespace

QPixmap drawPicture(Picture picture)
{
    return pictures::renderPixmap(pictureName(picture), QSize(kPictureSize, kPictureSize));
}

std::vector<QPixmap> imageList1()
{
    std::vector<QPixmap> list;
    // Listed in the enum's order, so entry i of the result is the picture whose Picture value is
    // i.
    for (Picture picture :
         {Picture::Shuffle, Picture::Font, Picture::Print, Picture::DataEdit, Picture::Exit, Picture::Help})
        list.push_back(drawPicture(picture));
    return list;
}

QImage drawProgramImage(int size)
{
    return pictures::renderImage(kProgramPicture, QSize(size, size));
}

QIcon programIcon()
{
    // Drawn once a run: the application and each main window take it.
    // Images, not pixmaps, may outlive the application.
    static const std::vector<QImage> sizes = [] {
        std::vector<QImage> images;
        // Six squares from 16 to 128 pixels; QIcon chooses among them by the size it is asked for.
        for (int size : {16, 24, 32, 48, 64, 128})
            images.push_back(drawProgramImage(size));
        return images;
    }();
    QIcon icon;
    for (const QImage& image : sizes)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QPixmap drawLogo(int width, int height)
{
    return pictures::renderPixmap(kProgramPicture, QSize(width, height));
}

}  // namespace main_window
