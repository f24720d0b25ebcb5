#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace main_window {

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 250);
const QColor kRed(220, 30, 30);
const QColor kBlue(40, 90, 200);

QPixmap blankPicture()
{
    QPixmap pixmap(kPictureSize, kPictureSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A small sheet with vertical rules, the motif of the whole program.
void drawSheet(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (qreal x = r.right() - 3; x > r.left() + 2; x -= 3)
        p.drawLine(QPointF(x, r.top() + 2), QPointF(x, r.bottom() - 2));
}

void drawShuffle(QPainter& p)
{
    // Two arrows crossing: the questions change places.
    p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath down;
    down.moveTo(2, 4);
    down.cubicTo(8, 4, 8, 12, 12, 12);
    p.drawPath(down);
    QPainterPath up;
    up.moveTo(2, 12);
    up.cubicTo(8, 12, 8, 4, 12, 4);
    p.drawPath(up);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(11, 1), QPointF(15, 4), QPointF(11, 7)}));
    p.drawPolygon(QPolygonF({QPointF(11, 9), QPointF(15, 12), QPointF(11, 15)}));
}

void drawFont(QPainter& p)
{
    // A serif "A" with a small vertical bar: a face for vertical writing.
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(2, 14), QPointF(6.5, 2));
    p.drawLine(QPointF(6.5, 2), QPointF(11, 14));
    p.drawLine(QPointF(4, 10), QPointF(9, 10));
    p.setPen(QPen(kRed, 2));
    p.drawLine(QPointF(14, 2), QPointF(14, 14));
}

void drawPrint(QPainter& p)
{
    // A printer with a sheet coming out of it.
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(170, 170, 180));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(6, 12.5), QPointF(10, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 60));
    p.drawRect(QRectF(12, 8, 1.5, 1.5));
}

void drawDataEdit(QPainter& p)
{
    // A sheet and a pencil.
    drawSheet(p, QRectF(1.5, 1.5, 10, 13));
    p.save();
    p.translate(9, 9);
    p.rotate(45);
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(240, 190, 40));
    p.drawRect(QRectF(-1.8, -7, 3.6, 9));
    p.setBrush(QColor(240, 210, 170));
    p.drawPolygon(QPolygonF({QPointF(-1.8, 2), QPointF(1.8, 2), QPointF(0, 5.5)}));
    p.restore();
}

void drawExit(QPainter& p)
{
    // An open door and an arrow leaving through it.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(160, 110, 60));
    p.drawRect(QRectF(1.5, 1.5, 8, 13));
    p.setBrush(QColor(110, 70, 30));
    p.drawPolygon(QPolygonF({QPointF(1.5, 1.5), QPointF(6, 3.5), QPointF(6, 15.5), QPointF(1.5, 14.5)}));
    p.setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(8, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
    p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
}

void drawHelp(QPainter& p)
{
    // A question mark in a blue circle, drawn as strokes so no font is needed.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(5.5, 6);
    hook.arcTo(QRectF(5.5, 3.5, 5, 5), 180, -250);
    hook.lineTo(8, 9.5);
    p.drawPath(hook);
    p.drawPoint(QPointF(8, 12.5));
}

}  // namespace

QPixmap drawPicture(Picture picture)
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case Picture::Shuffle:
        drawShuffle(p);
        break;
    case Picture::Font:
        drawFont(p);
        break;
    case Picture::Print:
        drawPrint(p);
        break;
    case Picture::DataEdit:
        drawDataEdit(p);
        break;
    case Picture::Exit:
        drawExit(p);
        break;
    case Picture::Help:
        drawHelp(p);
        break;
    }
    return pixmap;
}

std::vector<QPixmap> imageList1()
{
    std::vector<QPixmap> list;
    for (Picture picture :
         {Picture::Shuffle, Picture::Font, Picture::Print, Picture::DataEdit, Picture::Exit, Picture::Help})
        list.push_back(drawPicture(picture));
    return list;
}

QImage drawProgramImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    // A test sheet in vertical writing: rules top to bottom, a box per answer.
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(10, 4, 44, 56));
    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    for (int x = 48; x > 14; x -= 8) {
        p.drawLine(QPointF(x, 10), QPointF(x, 40));
        p.drawRect(QRectF(x - 6, 44, 6, 10));
    }
    // The red spiral circle a teacher draws on a perfect sheet.
    QPainterPath spiral;
    const QPointF centre(38, 26);
    for (int step = 0; step <= 120; ++step) {
        const qreal turn = step / 120.0 * 2.4;
        const qreal radius = 3 + 15 * step / 120.0;
        const QPointF point(centre.x() + radius * qCos(turn * 2 * M_PI),
                            centre.y() - radius * 0.85 * qSin(turn * 2 * M_PI));
        if (step == 0)
            spiral.moveTo(point);
        else
            spiral.lineTo(point);
    }
    p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(spiral);
    return image;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(drawProgramImage(size)));
    return icon;
}

QPixmap drawLogo(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QRect(0, 0, width, height), drawProgramImage(qMax(width, height) * 2));
    return pixmap;
}

}  // namespace main_window
