#pragma once
// The About box `copy`: logo, product name, version and slogans; "OK" or Esc
// closes it.

#include <QDialog>

namespace main_window {

class AboutBox final : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows the About box modally over owner.
void showAboutBox(QWidget* owner);

}  // namespace main_window
