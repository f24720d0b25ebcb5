// The program's pictures: every one the windows show is read from its SVG
// file and drawn at the size it is shown, and the shared sheet lies beneath
// the pictures that hold one.

#include "sheetwork/editor/editor_icons.h"
#include "sheetwork/main_window/pictures.h"
#include "sheetwork/pictures/svg_picture.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The share of an image's pixels that are mostly opaque.
double opaqueShare(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            opaque += qAlpha(argb.pixel(x, y)) > 128;
    return double(opaque) / (argb.width() * argb.height());
}

QImage iconImage(const QIcon& icon, int size)
{
    return icon.pixmap(size).toImage();
}

}  // namespace

TEST(Pictures, EveryPictureTheWindowsShowIsDrawnAtItsSize)
{
    using main_window::Picture;
    struct Row {
        const char* what;
        std::function<QImage()> draw;
        QSize size;
    };
    const Row rows[] = {
        {"toolbar shuffle", [] { return main_window::drawPicture(Picture::Shuffle).toImage(); }, {16, 16}},
        {"toolbar font", [] { return main_window::drawPicture(Picture::Font).toImage(); }, {16, 16}},
        {"toolbar print", [] { return main_window::drawPicture(Picture::Print).toImage(); }, {16, 16}},
        {"toolbar data edit", [] { return main_window::drawPicture(Picture::DataEdit).toImage(); }, {16, 16}},
        {"toolbar exit", [] { return main_window::drawPicture(Picture::Exit).toImage(); }, {16, 16}},
        {"toolbar help", [] { return main_window::drawPicture(Picture::Help).toImage(); }, {16, 16}},
        {"editor shuffle", [] { return iconImage(editor::shuffleIcon(), 32); }, {32, 32}},
        {"editor save", [] { return iconImage(editor::saveIcon(), 32); }, {32, 32}},
        {"editor delete", [] { return iconImage(editor::deleteIcon(), 32); }, {32, 32}},
        {"program icon 16", [] { return iconImage(main_window::programIcon(), 16); }, {16, 16}},
        {"program icon 128", [] { return iconImage(main_window::programIcon(), 128); }, {128, 128}},
        {"desktop icon 256", [] { return main_window::drawProgramImage(256); }, {256, 256}},
        {"About box logo", [] { return main_window::drawLogo(57, 55).toImage(); }, {57, 55}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QImage image = row.draw();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), row.size);
        // Each picture covers a tenth of its square or more; a picture Qt drew
        // empty or as a speck would not.
        EXPECT_GT(opaqueShare(image), 0.1);
        EXPECT_LT(opaqueShare(image), 1.0);
    }
    EXPECT_EQ(main_window::imageList1().size(), 6u);
}

TEST(Pictures, TheSharedSheetLiesBeneathThePicture)
{
    const QRgb paper = qRgb(255, 255, 250);
    const QRgb ink = qRgb(40, 40, 40);
    struct Row {
        const char* name;
        int size;
        QPoint onPaper;  // inside the sheet, clear of the rest
        QPoint onOutline;  // on the sheet's one-pixel outline
        QPoint onTop;  // where the picture's own drawing covers the sheet
        QRgb topColour;
    };
    const Row rows[] = {
        {"data_edit", 16, {3, 4}, {1, 8}, {9, 9}, qRgb(240, 190, 40)},
        {"editor_save", 32, {10, 4}, {8, 10}, {16, 14}, qRgb(30, 90, 200)},
        {"editor_delete", 32, {7, 5}, {4, 10}, {22, 21}, qRgb(220, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage image = pictures::renderImage(QString::fromLatin1(row.name), QSize(row.size, row.size))
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixel(row.onPaper), paper);
        EXPECT_EQ(image.pixel(row.onOutline), ink);
        EXPECT_EQ(image.pixel(row.onTop), row.topColour);
    }
}

TEST(Pictures, AnUnknownPictureIsANullImage)
{
    EXPECT_TRUE(pictures::renderImage(QStringLiteral("no_such_picture"), QSize(16, 16)).isNull());
}
