#pragma once
// The one font of menupad: the Japanese gothic at 12 pixels its window was
// laid out for. As the application's font it reaches message boxes, tool
// tips and Qt's own dialogs too, which otherwise draw Japanese in whatever
// the desktop falls back to (often a Mincho).

#include <QApplication>
#include <QFont>
#include <QToolTip>

namespace menupad {

inline QFont gothicFont()
{
    QFont face = QApplication::font();
    face.setFamilies({QStringLiteral("BIZ UDPGothic"), QStringLiteral("IPAexGothic"), face.family()});
    face.setPixelSize(12);
    return face;
}

inline void installApplicationFont()
{
    const QFont face = gothicFont();
    QApplication::setFont(face);
    QToolTip::setFont(face);
}

}  // namespace menupad
