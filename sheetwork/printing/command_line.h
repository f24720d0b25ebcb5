#pragma once
// sheetwork --print ...: printing without a window, for batches and for
// machines without a display.

#include <QStringList>

namespace printing {

bool isCommandLineRequest(const QStringList& arguments);  // --print or --help
// Runs the request; returns the process exit status.
int runCommandLine(const QStringList& arguments);

}  // namespace printing
