#include "calc_module.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace platform {

Result<std::shared_ptr<SpreadsheetServer>, QString> loadCalcServer(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(kCalcModuleFileName);
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: the server's code lives in it.
        QLibrary module(path);
        using Entry = SpreadsheetServer* (*)();
        const auto entry = reinterpret_cast<Entry>(module.resolve(kCalcModuleEntry));
        if (!entry)
            return module.errorString();  // e.g. a UNO library of the office is missing
        return std::shared_ptr<SpreadsheetServer>(entry());
    }
    return QStringLiteral("%1 was not found in %2").arg(kCalcModuleFileName, folders.join(QStringLiteral(", ")));
}

}  // namespace platform
