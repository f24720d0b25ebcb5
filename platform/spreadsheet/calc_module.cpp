#include "calc_module.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace platform {

QString loadCalcServer(AutomationRegistry& registry, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(kCalcModuleFileName);
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: the registered server's code lives in it.
        QLibrary module(path);
        using Entry = void (*)(AutomationRegistry*);
        const auto entry = reinterpret_cast<Entry>(module.resolve(kCalcModuleEntry));
        if (!entry)
            return module.errorString();  // e.g. a UNO library of the office is missing
        entry(&registry);
        return {};
    }
    return QStringLiteral("%1 was not found in %2").arg(kCalcModuleFileName, folders.join(QStringLiteral(", ")));
}

}  // namespace platform
