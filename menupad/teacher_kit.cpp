#include "teacher_kit.h"

#include "catalogue.h"
#include "settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace menupad {

namespace {

// The sub-folders the catalogue opens workbooks from (the お金 workbooks).
bool makeWorkbookSubfolders(const QDir& kit)
{
    for (const CatalogueEntry& entry : catalogue()) {
        const QString stem = entry.workbookStem();
        const qsizetype slash = stem.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && !kit.mkpath(stem.left(slash)))
            return false;
    }
    return true;
}

bool copyFiles(const QDir& from, const QDir& to)
{
    for (const QFileInfo& file : from.entryInfoList(QDir::Files)) {
        if (!QFile::copy(file.filePath(), to.filePath(file.fileName())))
            return false;
    }
    return true;
}

// The new folder is filled under a temporary name and then renamed, so a
// start that fails half-way (a full disk) never leaves a kit without its
// menupad.set: the next start simply tries again.
bool makeKitFolder(const QString& templateFolder, const QString& kitPath)
{
    const QFileInfo kitInfo(kitPath);
    QTemporaryDir staging(kitInfo.absolutePath() + QStringLiteral("/.") + kitInfo.fileName()
                          + QStringLiteral("-XXXXXX"));
    if (!staging.isValid())
        return false;
    const QDir stagingDir(staging.path());
    if (!copyFiles(QDir(templateFolder), stagingDir) || !makeWorkbookSubfolders(stagingDir))
        return false;
    // QTemporaryDir creates its folder private to the user; a kit folder is
    // an ordinary folder of the home.
    QFile::setPermissions(staging.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
    if (!QDir().rename(staging.path(), kitPath))
        return false;
    staging.setAutoRemove(false);
    return true;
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
    if (kit.exists() || !makeKitFolder(kitTemplateFolder(programDir), kitPath))
        return {kitPath, cannotMakeKitMessage(kitPath)};
    return {kitPath, {}};
}

}  // namespace menupad
