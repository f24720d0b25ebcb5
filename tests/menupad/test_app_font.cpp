// One Japanese face for everything menupad shows: its message boxes and tool
// tips draw in the family of its window.
#include "menupad/app_font.h"
#include "menupad/menu_window.h"
#include "menupad/messages.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Family and pixel size as the font resolves on this system, so two fonts compare equal only when
// they draw alike.
QString drawnFace(const QFont& font)
{
    const QFontInfo info(font);
    return QStringLiteral("%1 %2px").arg(info.family()).arg(info.pixelSize());
}

TEST(MenupadApplicationFont, MessageBoxAndToolTipsUseTheWindowsFace)
{
    menupad::installApplicationFont();
    QTemporaryDir folder;
    const auto server = platform::unavailableServer(QStringLiteral("no office in this test"));
    menupad::MenuWindow window(folder.path(), *server);
    window.show();
    const QString windowFace = drawnFace(window.font());
    // The window must draw in one of these two families; which one it gets depends on the fonts
    // the system has.
    EXPECT_TRUE(windowFace.startsWith(QStringLiteral("BIZ UDPGothic"))
                || windowFace.startsWith(QStringLiteral("IPAexGothic")))
        << windowFace.toStdString();

    QString textFace;
    // Queued before showMessage. The zero-delay timer fires inside the box's modal loop, reads the
    // font of the label that Qt's message box names qt_msgbox_label, and closes the box so that
    // showMessage returns.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                textFace = drawnFace(text->font());
            box->close();
        }
    });
    menupad::showMessage(&window, QStringLiteral("設定を保存できませんでした"));
    // Stays empty, and so fails, when no box became modal or its label was not found.
    EXPECT_EQ(textFace, windowFace);
    EXPECT_EQ(drawnFace(QToolTip::font()), windowFace);
}

}  // namespace
