#include "first_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace sheetwork_app {

namespace {

// Filled under a temporary name, then renamed: a copy that fails half-way
// leaves no half folder behind, and the next start tries again.
bool copySamples(const QDir& from, const QString& samplesPath)
{
    const QFileInfo target(samplesPath);
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
    if (!staging.isValid())
        return false;
    for (const QFileInfo& sample : from.entryInfoList(QDir::Files, QDir::Name)) {
        if (!QFile::copy(sample.filePath(), QDir(staging.path()).filePath(sample.fileName())))
            return false;
    }
    // QTemporaryDir makes its folder private; this is an ordinary folder.
    QFile::setPermissions(staging.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
    if (!QDir().rename(staging.path(), samplesPath))
        return false;
    staging.setAutoRemove(false);
    return true;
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
    const QString target = QDir(homeDir).filePath(kTestsFolderName + QLatin1Char('/') + kSamplesFolderName);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return {};
    if (!copySamples(samples, target))
        return {{},
                QStringLiteral("見本のシートを「%1」にコピーできませんでした。\n"
                               "ホームフォルダの空き容量と、同じ名前のファイルがないかを確かめて下さい。")
                    .arg(QDir::toNativeSeparators(target))};
    return {target, {}};
}

}  // namespace sheetwork_app
