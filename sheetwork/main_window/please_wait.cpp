#include "please_wait.h"

#include "platform/twips/twips.h"
#include "sheetwork/ui/faces.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace main_window {

using platform::px;
using sheetwork_ui::windowFont;

PleaseWait::PleaseWait(std::function<void()> then)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint),
      then_(std::move(then)),
      timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("matsu"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A tool window does not keep the program alive by itself; this one must,
    // since the main window is already closed while it shows.
    setAttribute(Qt::WA_QuitOnClose, true);
    setFont(windowFont());
    setFixedSize(px(2655), px(615));

    auto* text = new QLabel(QStringLiteral("しばらくお待ち下さい..."), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setAlignment(Qt::AlignCenter);
    text->adjustSize();
    text->move((width() - text->width()) / 2, px(240));

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setSingleShot(true);
    timer_->setInterval(kPleaseWaitMilliseconds);
    connect(timer_, &QTimer::timeout, this, &PleaseWait::timerFired);
    timer_->start();
}

void PleaseWait::timerFired()
{
    if (then_)
        then_();
    close();
}

void PleaseWait::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    // Grey frame two pixels wide, white lines along the top and left inside it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    const int w = width(), h = height();
    p.drawRect(0, 0, w, 2);
    p.drawRect(0, h - 2, w, 2);
    p.drawRect(0, 0, 2, h);
    p.drawRect(w - 2, 0, 2, h);
    p.setPen(Qt::white);
    p.drawLine(2, 2, w - 3, 2);
    p.drawLine(2, 2, 2, h - 3);
}

}  // namespace main_window
