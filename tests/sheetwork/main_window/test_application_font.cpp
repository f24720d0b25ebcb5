// One Japanese face for everything sheetwork shows: its message boxes, tool
// tips and Qt's own dialogs draw in the family of its windows.

#include "sheetwork/main_window/drill_main.h"
#include "sheetwork/ui/faces.h"
#include "sheetwork/ui/messages.h"
#include "tests/support/recording_services.h"

#include <QApplication>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The family and size a widget really draws with, after font matching.
QString drawnFace(const QFont& font)
{
    const QFontInfo info(font);
    return QStringLiteral("%1 %2px").arg(info.family()).arg(info.pixelSize());
}

TEST(ApplicationFont, MessageBoxesToolTipsAndQtDialogsUseTheWindowsFace)
{
    sheetwork_ui::installApplicationFont();
    kit_test::RecordingServices fakes;
    main_window::DrillMain window(fakes.services);
    window.show();
    const QString windowFace = drawnFace(window.font());
    EXPECT_TRUE(windowFace.startsWith(QStringLiteral("BIZ UDPGothic"))
                || windowFace.startsWith(QStringLiteral("IPAexGothic")))
        << windowFace.toStdString();

    // The program's own message box, as a command shows it.
    QString boxFace;
    QString textFace;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxFace = drawnFace(box->font());
            if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                textFace = drawnFace(text->font());
            box->close();
        }
    });
    sheetwork_ui::MessageBoxes messages;
    messages.inform(&window, QStringLiteral("印刷を中止しました。"));
    EXPECT_EQ(boxFace, windowFace);
    EXPECT_EQ(textFace, windowFace);

    EXPECT_EQ(drawnFace(QToolTip::font()), windowFace);
    QInputDialog qtDialog;
    EXPECT_EQ(drawnFace(qtDialog.font()), windowFace);
}

}  // namespace
