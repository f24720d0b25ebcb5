#pragma once
// The window of sheetwork, and the printers of command-line printing, as a
// module loaded at run time (sheetwork_window.so): the program's own code is
// command-line printing into PDF files, which so loads nothing of Qt
// Widgets, Qt's printer support or CUPS. The module lies beside the program
// (build tree) or in the package's library folder.

#include "platform/result/result.h"
#include "sheetwork/printing/command_line.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace sheetwork_app {

// The module's file name and the functions it exports.
inline const QString kWindowModuleFileName = QStringLiteral("sheetwork_window.so");
// int (int* argc, char** argv): the window's whole run, its exit status.
inline constexpr char kWindowEntry[] = "kit_sheetwork_window";
// printing::Printers* (): new printers served by CUPS, the caller owns them.
inline constexpr char kPrintersEntry[] = "kit_sheetwork_printers";

// The module's entries. The module is never unloaded: the window and the
// printers it makes run its code.
class WindowModule {
public:
    // The module from the first of folders that holds it, or why there is
    // none (no file, a library it needs missing, an entry missing), in Japanese.
    static platform::Result<WindowModule, QString> load(const QStringList& folders);

    // Runs the window until it ends; argc lives as long as the application.
    int runWindow(int& argc, char** argv) const;
    std::unique_ptr<printing::Printers> printers() const;

private:
    using WindowEntry = int (*)(int*, char**);
    using PrintersEntry = printing::Printers* (*)();
    WindowModule(WindowEntry window, PrintersEntry printers);

    WindowEntry window_;
    PrintersEntry printers_;
};

// The program's own folder, known before any Qt application exists.
QString programFolder();

}  // namespace sheetwork_app
