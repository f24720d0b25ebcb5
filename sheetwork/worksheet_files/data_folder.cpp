/*
 * Decides where a window's working files go and whether its folder is still the one it shows.
 * workingFolderFor keeps the data folder when takesWorkingFiles allows both working files there.
 * Otherwise it names a copy under the user's cache folder by the folder's device and inode.
 * privateFolder makes or checks each level of that copy. Any failure along the way falls back to
 * the data folder. checkFolderShown compares the folder's current identity with the one
 * remembered.
 */
#include "data_folder.h"

#include "working_files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace worksheet {
namespace {

// A folder of this user's only, made when absent; false when what is there
// is not such a folder.
bool privateFolder(const QString& path)
{
    // mkpath also succeeds when the folder already exists, so the checks below are what decide
    // whether an existing entry is acceptable.
    if (!QDir().mkpath(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    // lstat does not follow a symbolic link, so a link at the path fails S_ISDIR and is refused.
    // The owner must be the effective user, and chmod then narrows an existing folder's mode to
    // 0700 too.
    struct stat entry {};
    return ::lstat(native.constData(), &entry) == 0 && S_ISDIR(entry.st_mode) && entry.st_uid == ::geteuid()
        && ::chmod(native.constData(), 0700) == 0;
}

}  // namespace

Status checkFolderShown(const QString& folder, const std::optional<platform::FolderIdentity>& shown)
{
    // A folder that no longer has an identity compares unequal to a remembered one as well, so a
    // vanished folder is FolderGone too.
    if (shown && platform::folderIdentity(folder) != shown)
        return FileError{FileError::Kind::FolderGone, folder, {}};
    return {};
}

bool takesWorkingFiles(const QString& folder)
{
    return platform::mayReplaceInFolder(folder, kPrintBufferName)
        && platform::mayReplaceInFolder(folder, kScratchFileName);
}

QString workingFolderFor(const QString& dataFolder)
{
    if (takesWorkingFiles(dataFolder))
        return dataFolder;
    // Without an identity the copy cannot be named, and without a cache location it has nowhere to
    // go. Either way the data folder is returned and its own write fails later.
    const std::optional<platform::FolderIdentity> identity = platform::folderIdentity(dataFolder);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!identity || cache.isEmpty())
        return dataFolder;
    const QString copies = QDir(cache).filePath(QStringLiteral("sheetwork"));
    // Device 2049 and inode 131 give "2049-131", so the same folder finds the same copy again
    // while those numbers stay.
    const QString copy =
        QDir(copies).filePath(QStringLiteral("%1-%2").arg(quint64(identity->device)).arg(quint64(identity->inode)));
    // The parent is checked first, so the copy is only made inside a folder already private to
    // this user.
    if (!privateFolder(copies) || !privateFolder(copy))
        return dataFolder;
    return copy;
}

}  // namespace worksheet
