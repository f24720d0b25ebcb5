#include "first_start.h"

#include "platform/regular_files/whole_folder.h"

#include <QDir>
#include <QFileInfo>

namespace sheetwork_app {

namespace {

bool copySamples(const QDir& from, const QString& samplesPath)
{
    if (!QDir().mkpath(QFileInfo(samplesPath).absolutePath()))
        return false;
    return platform::makeWholeFolder(samplesPath,
                                     [&from](const QDir& samples) { return platform::copyFolderTree(from, samples); });
}

}  // namespace

QString installedSamplesFolder(const QString& programDir)
{
    return QDir::cleanPath(programDir + QStringLiteral("/../share/sheetwork/samples"));
}

FirstStart prepareFirstStart(const QString& programDir, const QString& homeDir)
{
    const QDir samples(installedSamplesFolder(programDir));
    if (!samples.exists())
        return {};
    const QString testsFolder = QDir(homeDir).filePath(kTestsFolderName);
    const QString target = QDir(testsFolder).filePath(kSamplesFolderName);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        // A later start: the teacher's sheets, wherever the desktop started us.
        return {QFileInfo(testsFolder).isDir() ? testsFolder : QString(), {}};
    }
    if (!copySamples(samples, target))
        return {{},
                QStringLiteral("見本のシートを「%1」にコピーできませんでした。\n"
                               "ホームフォルダの空き容量と、同じ名前のファイルがないかを確かめて下さい。")
                    .arg(QDir::toNativeSeparators(target))};
    // The first grade's sheets, so the first window lists sheets to print;
    // the folder list shows the other grades beside it.
    const QString firstGrade = QDir(target).filePath(kFirstGradeFolderName);
    return {QFileInfo(firstGrade).isDir() ? firstGrade : target, {}};
}

}  // namespace sheetwork_app
