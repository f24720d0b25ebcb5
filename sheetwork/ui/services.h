#pragma once
// What the windows of sheetwork are given from outside: the platform layers
// and the message boxes. The product passes the real ones; tests pass fakes.

#include "messages.h"

namespace platform {
class PrinterPage;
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
    platform::PrintDialog& printDialog;
    platform::FontDialog& fontDialog;
    platform::HelpViewer& helpViewer;
    Messages& messages;
    shuffle::RandomSource& random;
};

}  // namespace sheetwork_ui
