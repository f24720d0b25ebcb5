#pragma once
// sheetwork --print ...: printing without a window, for batches and for
// machines without a display.
//
//   sheetwork --print [--pdf OUT.pdf] [--paper A4|A5|B5|B6] [--layout 1|2]
//             [--no-answers] [--red] [--reading] [--face NAME] [--shuffle] FILE...
//
// Each FILE is loaded in its own folder (its print buffer written there, as
// a click would), shuffled when asked, and printed by the same print job as
// the window's, with a dialog that answers OK, one copy, portrait.
//
// Arguments are argv as given, the program name first. runCommandLine needs
// no QApplication: when no Qt application object exists it makes its own
// QGuiApplication (on the "offscreen" platform unless QT_QPA_PLATFORM says
// otherwise, so no display is needed); an existing QGuiApplication or
// QApplication is used as it is. Call it before any window is created.

#include <QStringList>

namespace printing {

// Any option of the command line (--print, --help, --pdf, ...): the run is
// served here, without a window; options without --print are a usage error.
bool isCommandLineRequest(const QStringList& arguments);
// Runs the request; returns the process exit status: 0 when every file was
// printed, 1 when something failed (nothing of a PDF is written then), 2 for
// a wrong command line (a face not installed included). Messages go to stderr, the help to stdout.
int runCommandLine(const QStringList& arguments);

}  // namespace printing
