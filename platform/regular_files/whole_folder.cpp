/*
 * Builds a folder all at once, and copies the files of one folder into another. makeWholeFolder
 * fills a hidden staging folder that sits beside the target. It then widens the folder's mode to
 * 0755 and renames it into place. On any failure, QTemporaryDir deletes the staging folder when it
 * goes out of scope. copyFolderTree copies a folder's files first and then recurses into its
 * sub-folders, stopping at the first failure.
 */
#include "whole_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace platform {

bool makeWholeFolder(const QString& path, const std::function<bool(const QDir& staging)>& fill)
{
    const QFileInfo target(path);
    // The staging folder has the same parent as the target. For example, /home/u/kit is staged as
    // /home/u/.kit-XXXXXX, with QTemporaryDir filling in the Xs.
    QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
    if (!staging.isValid() || !fill(QDir(staging.path())))
        return false;
    // QTemporaryDir makes its folder private to the user; the finished folder
    // is an ordinary folder of the home.
    QFile::setPermissions(staging.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
    if (!QDir().rename(staging.path(), path))
        return false;
    // After the rename the staging path is gone; auto-remove is turned off so the destructor does
    // not act on it.
    staging.setAutoRemove(false);
    return true;
}

bool copyFolderFiles(const QDir& from, const QDir& to)
{
    for (const QFileInfo& file : from.entryInfoList(QDir::Files, QDir::Name)) {
        // QFile::copy refuses to overwrite, so a file name that already exists in `to` ends the
        // copy with false.
        if (!QFile::copy(file.filePath(), to.filePath(file.fileName())))
            return false;
    }
    return true;
}

bool copyFolderTree(const QDir& from, const QDir& to)
{
    if (!copyFolderFiles(from, to))
        return false;
    for (const QFileInfo& folder :
         from.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        // mkdir fails for a sub-folder that already exists in `to`, which also stops the copy.
        if (!to.mkdir(folder.fileName())
            || !copyFolderTree(QDir(folder.filePath()), QDir(to.filePath(folder.fileName()))))
            return false;
    }
    return true;
}

}  // namespace platform
