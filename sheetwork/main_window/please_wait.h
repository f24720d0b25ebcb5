#pragma once
// The please-wait window `matsu`: shown while the main window is rebuilt;
// its one-shot timer `Timer1` closes it after 300 ms and runs what follows.

#include <QWidget>
#include <functional>

class QTimer;

namespace main_window {

inline constexpr int kPleaseWaitMilliseconds = 300;

class PleaseWait final : public QWidget {
    Q_OBJECT
public:
    // then runs when the timer fires, just before the window closes itself.
    explicit PleaseWait(std::function<void()> then);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void timerFired();
    std::function<void()> then_;
    QTimer* timer_;
};

}  // namespace main_window
