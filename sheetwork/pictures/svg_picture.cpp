#include "svg_picture.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

// Outside any namespace, as Q_INIT_RESOURCE must be: the pictures sit in a
// static library, whose resources nothing else would pull in.
static void initPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace pictures {

namespace {

const QString kSheetId = QStringLiteral("sheet");

QString resourcePath(const QString& name)
{
    static const bool initialised = (initPictureResources(), true);
    Q_UNUSED(initialised);
    return QStringLiteral(":/pictures/%1.svg").arg(name);
}

// The box with the sheet's id, in the pixels of an image of the given size.
QRectF sheetBox(const QSvgRenderer& picture, QSize size)
{
    const QRectF viewBox = picture.viewBoxF();
    const QTransform toPixels = QTransform::fromScale(size.width() / viewBox.width(), size.height() / viewBox.height())
                                    .translate(-viewBox.x(), -viewBox.y());
    return toPixels.mapRect(picture.transformForElement(kSheetId).mapRect(picture.boundsOnElement(kSheetId)));
}

}  // namespace

QImage renderImage(const QString& name, QSize size)
{
    QSvgRenderer picture(resourcePath(name));
    if (!picture.isValid())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (picture.elementExists(kSheetId)) {
        QSvgRenderer sheet(resourcePath(kSheetId));
        if (!sheet.isValid())
            return {};
        sheet.render(&painter, sheetBox(picture, size));
    }
    picture.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

QPixmap renderPixmap(const QString& name, QSize size)
{
    return QPixmap::fromImage(renderImage(name, size));
}

}  // namespace pictures
