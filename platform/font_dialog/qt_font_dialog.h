#pragma once
// The font dialog a teacher sees. Qt's QFontDialog always offers strikeout
// and underline and knows no "@" faces, so this is a small dialog of our
// own: face list, style, size, sample, OK and Cancel, and no effects
// section (the flags used never ask for one, so the choice comes back with
// no strikethrough, no underline and black).
//
// Faces whose names begin with "@" are not installed fonts: every family
// that covers Japanese is listed with its vertical form "@<family>" right
// after it, because data files and teachers name the vertical face that way. The printer page turns "@" into vertical
// writing. Needs a QApplication (widgets).

#include "font_dialog.h"

#include <QStringList>

namespace platform {

// Installed families (private ones left out), each Japanese one followed by
// its "@" form.
QStringList fontDialogFaces();

class QtFontDialog final : public FontDialog {
public:
    // Opens on the listed face the printer page prints faceInForce in.
    std::optional<FontChoice> show(QWidget* parent, int flags, const QString& faceInForce) override;
};

}  // namespace platform
