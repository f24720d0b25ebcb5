/*
 * Draws the group box by hand: an etched border that starts half a line down, with the title
 * painted over it on a patch of window colour, so the border seems to break around the title.
 */
#include "captioned_frame.h"

#include <QPainter>

namespace sheetwork_ui {

void CaptionedFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect border = rect().adjusted(0, metrics.height() / 2, -1, -1);
    // Etched, in the button-shadow colour the windows' other lines use, with
    // a light line beside it.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.adjusted(1, 1, 0, 0));
    // The caption starts 6 px in and is 4 px wider than its text, which drawText centres, so 2 px
    // stay clear on each side.
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

CaptionedFrame* addCaptionedFrame(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* frame = new CaptionedFrame(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    return frame;
}

}  // namespace sheetwork_ui
