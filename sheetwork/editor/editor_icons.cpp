#include "editor_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace editor {

namespace {

constexpr int kSize = 32;

QPixmap blankPixmap()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A ruled sheet of paper, as a worksheet looks.
void drawSheet(QPainter& painter, const QRectF& sheet)
{
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    painter.setPen(QPen(QColor(150, 170, 220), 1));
    for (qreal y = sheet.top() + 5; y < sheet.bottom() - 2; y += 4)
        painter.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
}

void drawArrowHead(QPainter& painter, QPointF tip, qreal dx, qreal dy)
{
    // dx, dy: direction the arrow points in, unit length.
    const QPointF back(tip.x() - dx * 6, tip.y() - dy * 6);
    const QPointF side(-dy * 4, dx * 4);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(back + side);
    head.lineTo(back - side);
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

}  // namespace

QIcon shuffleIcon()
{
    QPixmap pixmap = blankPixmap();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);

    painter.setPen(QPen(QColor(0, 140, 0), 3, Qt::SolidLine, Qt::FlatCap));
    QPainterPath down;
    down.moveTo(3, 8);
    down.cubicTo(14, 8, 16, 24, 24, 24);
    painter.drawPath(down);
    drawArrowHead(painter, QPointF(30, 24), 1, 0);

    painter.setPen(QPen(QColor(220, 60, 160), 3, Qt::SolidLine, Qt::FlatCap));
    QPainterPath up;
    up.moveTo(3, 24);
    up.cubicTo(14, 24, 16, 8, 24, 8);
    painter.drawPath(up);
    drawArrowHead(painter, QPointF(30, 8), 1, 0);
    return QIcon(pixmap);
}

QIcon saveIcon()
{
    QPixmap pixmap = blankPixmap();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSheet(painter, QRectF(8.5, 1.5, 15, 17));

    painter.setPen(QPen(QColor(30, 90, 200), 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(16, 10), QPointF(16, 20));
    drawArrowHead(painter, QPointF(16, 26), 0, 1);

    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRoundedRect(QRectF(3, 24, 26, 6), 2, 2);
    return QIcon(pixmap);
}

QIcon deleteIcon()
{
    QPixmap pixmap = blankPixmap();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSheet(painter, QRectF(4.5, 2.5, 18, 24));

    painter.setPen(QPen(QColor(220, 0, 0), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(16, 14), QPointF(28, 28));
    painter.drawLine(QPointF(28, 14), QPointF(16, 28));
    return QIcon(pixmap);
}

}  // namespace editor
