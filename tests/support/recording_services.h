#pragma once
// The services a sheetwork window is given, every one a recording fake, wired
// once. A fixture derives from it to name the fakes directly (page,
// printDialog, fontDialog, help, messages) and gives `services` to the window.

#include "platform/font_dialog/recording_font_dialog.h"
#include "platform/help_viewer/recording_help_viewer.h"
#include "platform/print_dialog/recording_print_dialog.h"
#include "platform/printer_page/page_document.h"
#include "platform/printer_page/recording_printer_page.h"
#include "sheetwork/shuffle/shuffle.h"
#include "sheetwork/ui/recording_messages.h"
#include "sheetwork/ui/services.h"

namespace kit_test {

struct RecordingServices {
    RecordingServices() = default;
    // `services` refers to the members: a copy would point at the original.
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    platform::RecordingPrinterPage page;
    platform::TextStyle printerFont;
    platform::RecordingPrintDialog printDialog;
    platform::RecordingFontDialog fontDialog;
    platform::RecordingHelpViewer help;
    sheetwork_ui::RecordingMessages messages;
    sheetwork_ui::Services services{
        page, printerFont, printDialog, fontDialog, help, messages, shuffle::systemRandom()};
};

}  // namespace kit_test
