#pragma once
// A frame whose caption sits on its top border: the controls inside keep
// their places measured from the frame's top edge (the style's own group box puts the caption above the border and
// pushes the contents down).

#include <QGroupBox>

namespace sheetwork_ui {

class CaptionedFrame final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A captioned frame named name, placed at geometry in parent.
CaptionedFrame* addCaptionedFrame(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);

}  // namespace sheetwork_ui
