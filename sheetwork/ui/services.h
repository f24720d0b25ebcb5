#pragma once
// What the windows of sheetwork are given from outside: the platform layers
// and the message boxes. The product passes the real ones; tests pass fakes.

#include "messages.h"

namespace platform {
class PrinterPage;
struct TextStyle;
class PrintDialog;
class FontDialog;
class HelpViewer;
}  // namespace platform
namespace shuffle {
class RandomSource;
}

namespace sheetwork_ui {

struct Services {
    platform::PrinterPage& printerPage;
    // The printer's font between commands: set by the font command, kept for
    // every later print while the program runs (printing/print_command.h).
    platform::TextStyle& printerFont;
    platform::PrintDialog& printDialog;
    platform::FontDialog& fontDialog;
    platform::HelpViewer& helpViewer;
    Messages& messages;
    shuffle::RandomSource& random;
};

}  // namespace sheetwork_ui
