#include "faces.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QStringList>
#include <QToolTip>
#include <QtMath>

namespace sheetwork_ui {

namespace {

QFont substitutedFace(const QString& family, double points)
{
    installFaceSubstitutes();
    QFont font(family);
    // Pixels, not points: the layout is in pixels and must not move with the
    // screen's reported resolution.
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    return font;
}

}  // namespace

void installFaceSubstitutes()
{
    if (!QFont::substitutes(kPGothic).isEmpty())
        return;
    QFont::insertSubstitutions(kPGothic, {QStringLiteral("BIZ UDPGothic"), QStringLiteral("IPAexGothic")});
    QFont::insertSubstitutions(kTimesNewRoman, {QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")});
}

QFont pGothic(double points)
{
    return substitutedFace(kPGothic, points);
}

QFont timesNewRoman(double points)
{
    return substitutedFace(kTimesNewRoman, points);
}

QFont windowFont()
{
    return pGothic(9);
}

void installApplicationFont()
{
    const QFont font = windowFont();
    // Without a class name this also drops the platform theme's fonts for
    // single classes (message boxes, tool tips, menus).
    QApplication::setFont(font);
    QToolTip::setFont(font);
}

QFont fontForLineHeight(const QFont& font, int lineHeight)
{
    QFont fitted = font;
    for (int size = lineHeight; size > 4; --size) {
        fitted.setPixelSize(size);
        if (qCeil(QFontMetricsF(fitted).height()) <= lineHeight)
            return fitted;
    }
    return fitted;
}

}  // namespace sheetwork_ui
