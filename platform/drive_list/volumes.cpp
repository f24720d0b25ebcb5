/*
 * Lists the mounted volumes worth offering as drives. pickableVolumes asks QStorageInfo for the
 * mounted volumes and skips those not valid or not ready. It filters the rest through
 * isPickableVolume against the root of the home folder's volume and keeps one entry per root path,
 * each with a display name. The result is sorted by root path and is never empty.
 */
#include "volumes.h"

#include <QDir>
#include <QList>
#include <QStorageInfo>

#include <algorithm>

namespace platform {

namespace {

// File systems that hold no teacher's files: kernel views, memory-backed
// scratch areas, container layers and snap images.
bool isPseudoFileSystem(const QByteArray& type)
{
    static const QList<QByteArray> pseudo = {
        "proc",          "sysfs",      "tmpfs",      "devtmpfs",   "devpts",    "cgroup",          "cgroup2",
        "overlay",       "squashfs",   "autofs",     "securityfs", "debugfs",   "tracefs",         "fusectl",
        "mqueue",        "hugetlbfs",  "pstore",     "bpf",        "configfs",  "binfmt_misc",     "nsfs",
        "ramfs",         "efivarfs",   "rpc_pipefs", "nfsd",       "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal",
        "fuse.snapfuse", "fuse.lxcfs",
    };
    return pseudo.contains(type);
}

bool isUnder(const QString& path, const QString& folder)
{
    // The added slash makes "/media/usb" count as under "/media", but not "/media" itself or
    // "/mediafiles".
    return path.startsWith(folder + QLatin1Char('/'));
}

QString volumeDisplayName(const QStorageInfo& volume)
{
    const QString label = volume.name();
    // The root is shown bare even when it has a label; a labelled volume elsewhere reads like
    // "/media/usb [STICK]".
    if (label.isEmpty() || volume.rootPath() == QLatin1String("/"))
        return volume.rootPath();
    return QStringLiteral("%1 [%2]").arg(volume.rootPath(), label);
}

QString homeVolumeRoot()
{
    return QStorageInfo(QDir::homePath()).rootPath();
}

}  // namespace

bool isPickableVolume(const QString& rootPath, const QByteArray& fileSystemType, const QString& homeRoot)
{
    // The root and the home volume are accepted before the pseudo check, so they are listed
    // whatever their file system type.
    if (rootPath == QLatin1String("/") || rootPath == homeRoot)
        return true;
    if (isPseudoFileSystem(fileSystemType))
        return false;
    return isUnder(rootPath, QStringLiteral("/media")) || isUnder(rootPath, QStringLiteral("/mnt"))
        || isUnder(rootPath, QStringLiteral("/run/media"));
}

std::vector<Volume> pickableVolumes()
{
    const QString homeRoot = homeVolumeRoot();
    std::vector<Volume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid() || !info.isReady())
            continue;
        if (!isPickableVolume(info.rootPath(), info.fileSystemType(), homeRoot))
            continue;
        // A root path mounted twice is kept once, with the display name from its first listing.
        const bool known =
            std::any_of(volumes.begin(), volumes.end(), [&](const Volume& v) { return v.rootPath == info.rootPath(); });
        if (!known)
            volumes.push_back({info.rootPath(), volumeDisplayName(info)});
    }
    // With nothing pickable, "/" is still offered, so callers never get an empty list.
    if (volumes.empty())
        volumes.push_back({QStringLiteral("/"), QStringLiteral("/")});
    // Sorting by root path puts "/" before "/media/usb".
    std::sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) { return a.rootPath < b.rootPath; });
    return volumes;
}

}  // namespace platform
