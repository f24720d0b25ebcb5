#pragma once
// The font dialog. Flags 2: only the printer's fonts, no effects section.
// For every family that covers Japanese it also lists the vertical form
// "@<family>".

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace platform {

inline constexpr int kFontDialogFlags = 2;

struct FontChoice {
    QString faceName;
    float size = 12;
    bool bold = false;
    bool italic = false;
    bool strikethru = false;
    bool underline = false;
    QRgb colour = qRgb(0, 0, 0);
};

class FontDialog {
public:
    virtual ~FontDialog() = default;
    // Opens on faceInForce, the face the next print uses, as the print job
    // names it ("@ＭＳ 明朝", "@IPAex明朝"). Empty on Cancel.
    virtual std::optional<FontChoice> show(QWidget* parent, int flags, const QString& faceInForce) = 0;
};

}  // namespace platform
