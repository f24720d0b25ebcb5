// One Japanese face for everything sheetwork shows: its message boxes, tool
// tips and Qt's own dialogs draw in the family of its windows.

#include "platform/font_dialog/recording_font_dialog.h"
#include "platform/help_viewer/recording_help_viewer.h"
#include "platform/print_dialog/recording_print_dialog.h"
#include "platform/printer_page/recording_printer_page.h"
#include "sheetwork/main_window/drill_main.h"
#include "sheetwork/shuffle/shuffle.h"
#include "sheetwork/ui/faces.h"
#include "sheetwork/ui/recording_messages.h"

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
    platform::RecordingPrinterPage page;
    platform::RecordingPrintDialog printDialog;
    platform::RecordingFontDialog fontDialog;
    platform::RecordingHelpViewer help;
    sheetwork_ui::RecordingMessages recorded;
    sheetwork_ui::Services services{page, printDialog, fontDialog, help, recorded, shuffle::systemRandom()};
    main_window::DrillMain window(services);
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
