/*
 * Decides which folder the program works in and, for an installed program, makes the teacher's kit
 * folder from the package template. chooseProgramFolder checks isInstalledProgram first, and only
 * an installed program moves to a folder under the home folder. That folder is made whole, with
 * the template's files copied in and the catalogue's workbook sub-folders created.
 */
#include "teacher_kit.h"

#include "catalogue.h"
#include "settings_file.h"

#include "platform/regular_files/whole_folder.h"

#include <QDir>
#include <QFileInfo>

namespace menupad {

namespace {

// The sub-folders the catalogue opens workbooks from (the お金 workbooks).
bool makeWorkbookSubfolders(const QDir& kit)
{
    for (const CatalogueEntry& entry : catalogue()) {
        const QString stem = entry.workbookStem();
        const qsizetype slash = stem.lastIndexOf(QLatin1Char('/'));
        // slash > 0 skips stems that have no folder part or only a leading slash; for a stem
        // "a/b/book", mkpath makes "a/b" inside the kit.
        if (slash > 0 && !kit.mkpath(stem.left(slash)))
            return false;
    }
    return true;
}

bool makeKitFolder(const QString& templateFolder, const QString& kitPath)
{
    return platform::makeWholeFolder(kitPath, [&templateFolder](const QDir& kit) {
        return platform::copyFolderFiles(QDir(templateFolder), kit) && makeWorkbookSubfolders(kit);
    });
}

QString cannotMakeKitMessage(const QString& kitPath)
{
    return QStringLiteral("教材メニューのフォルダ「%1」を作れませんでした。\n"
                          "ホームフォルダの空き容量と、同じ名前のファイルがないかを確かめて下さい。")
        .arg(QDir::toNativeSeparators(kitPath));
}

}  // namespace

QString kitTemplateFolder(const QString& programDir)
{
    return QDir::cleanPath(programDir + QStringLiteral("/../share/menupad/kit"));
}

bool isInstalledProgram(const QString& programDir)
{
    return !QFileInfo::exists(settingsFilePath(programDir))
        && QFileInfo(settingsFilePath(kitTemplateFolder(programDir))).isFile();
}

ProgramFolder chooseProgramFolder(const QString& programDir, const QString& homeDir)
{
    if (!isInstalledProgram(programDir))
        return {programDir, {}};
    const QString kitPath = QDir(homeDir).filePath(kTeacherKitFolderName);
    const QFileInfo kit(kitPath);
    if (kit.isDir())
        return {kitPath, {}};
    // Something that is not a folder at kitPath is never replaced; that case and a failed make
    // both return the path with a message for the teacher.
    if (kit.exists() || !makeKitFolder(kitTemplateFolder(programDir), kitPath))
        return {kitPath, cannotMakeKitMessage(kitPath)};
    return {kitPath, {}};
}

}  // namespace menupad
