#pragma once
// The printers of command-line printing served by CUPS through the Qt
// printer page. Linked by the window module and the tests, never by the
// program's command-line path itself, which loads it only to print to a
// printer.

#include "command_line.h"

#include <memory>

namespace printing {

std::unique_ptr<Printers> cupsPrinters();

}  // namespace printing
