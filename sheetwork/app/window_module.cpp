/*
 * Looks for the window module in each given folder in turn, resolves its two exported entries and
 * keeps them so main can run the window or get CUPS printers. The first folder holding the file
 * ends the search. If an entry is missing there, the loader's error is returned and later folders
 * are not tried. A file found in no folder gives a message naming every folder searched.
 */
#include "window_module.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace sheetwork_app {

platform::Result<WindowModule, QString> WindowModule::load(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(kWindowModuleFileName);
        if (!QFileInfo(path).isFile())
            continue;
        // The QLibrary is never unloaded here, so the resolved entries stay valid after it goes
        // out of scope.
        QLibrary module(path);
        const auto window = reinterpret_cast<WindowEntry>(module.resolve(kWindowEntry));
        const auto printers = reinterpret_cast<PrintersEntry>(module.resolve(kPrintersEntry));
        if (!window || !printers)
            return module.errorString();  // e.g. a library of Qt Widgets or CUPS is missing
        return WindowModule(window, printers);
    }
    return QStringLiteral("%1 が %2 にありません").arg(kWindowModuleFileName, folders.join(QStringLiteral("、")));
}

WindowModule::WindowModule(WindowEntry window, PrintersEntry printers)
    : window_(window),
      printers_(printers)
{
}

int WindowModule::runWindow(int& argc, char** argv) const
{
    return window_(&argc, argv);
}

std::unique_ptr<printing::Printers> WindowModule::printers() const
{
    return std::unique_ptr<printing::Printers>(printers_());
}

QString programFolder()
{
    // /proc/self/exe is Linux's link to the running program; its canonical path gives the folder
    // without needing a Qt application.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace sheetwork_app
