/*
 * Paints the drive and folder icons instead of loading them. Each public function hands a drawing
 * routine to drawnIcon, which runs it on transparent 16- and 32-pixel pixmaps scaled to one
 * 16-unit square and gathers both into a QIcon. The two folder pictures share the tab-shaped back
 * path and differ only in the front face. Each icon is built on its first request and kept in a
 * function-local static.
 */
#include "list_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace platform {
namespace {

// Drawn at 16 pixels and twice that, in a 16-unit square.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    // At 32 pixels the scale is 32 / 16.0 = 2, so every drawing routine uses the same 16-unit
    // coordinates at both sizes.
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        // The pixmap is cleared to transparent first, so only the drawn shapes show.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // The painter is ended before the pixmap goes into the icon, so the icon gets the finished
        // drawing.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor kOutline(90, 90, 90);
const QColor kFolderOutline(150, 110, 30);
const QColor kFolderBack(230, 185, 80);
const QColor kFolderFront(250, 215, 120);

void drawDrive(QPainter& painter)
{
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(QColor(200, 200, 200));
    // Half-unit edges put the 1-unit outline on pixel centres at 16 pixels, which keeps it sharp.
    painter.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 1.5, 1.5);
    painter.drawLine(QPointF(2, 8.5), QPointF(14, 8.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 170, 60));
    painter.drawRect(QRectF(11, 9.5, 2, 1));
}

QPainterPath folderBack()
{
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    return back;
}

void drawClosedFolder(QPainter& painter)
{
    painter.setPen(QPen(kFolderOutline, 1));
    painter.setBrush(kFolderBack);
    painter.drawPath(folderBack());
    painter.setBrush(kFolderFront);
    painter.drawRect(QRectF(1.5, 6.5, 13, 7));
}

void drawOpenFolder(QPainter& painter)
{
    painter.setPen(QPen(kFolderOutline, 1));
    painter.setBrush(kFolderBack);
    painter.drawPath(folderBack());
    painter.setBrush(kFolderFront);
    painter.drawPolygon(QPolygonF{{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}});
}

}  // namespace

QIcon driveIcon()
{
    // Built on the first call, then returned from the static on every later call.
    static const QIcon icon = drawnIcon(drawDrive);
    return icon;
}

QIcon openFolderIcon()
{
    static const QIcon icon = drawnIcon(drawOpenFolder);
    return icon;
}

QIcon closedFolderIcon()
{
    static const QIcon icon = drawnIcon(drawClosedFolder);
    return icon;
}

}  // namespace platform
