#pragma once
// Closes every modal window that comes up while it lives (or hands it to the
// test), remembering each one's name and title: a command that opens a box
// would otherwise wait for a click nobody gives.

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kit_test {

class ModalCloser : public QObject {
public:
    explicit ModalCloser(std::function<void(QWidget*)> onModal = {})
        : onModal_(std::move(onModal))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen << modal->objectName();
                titles << modal->windowTitle();
                if (onModal_)
                    onModal_(modal);
                else
                    modal->close();
            }
        });
        timer_.start();
    }
    QStringList seen;
    QStringList titles;

private:
    std::function<void(QWidget*)> onModal_;
    QTimer timer_;
};

}  // namespace kit_test
