#pragma once
// The volumes a teacher would pick as "drives": the root, the home folder's
// volume, removable media under /media and /mnt; no pseudo file systems.
// Qt Core only, so the rule is tested without widgets.

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {

struct Volume {
    QString rootPath;  // e.g. "/", "/media/usb"
    QString displayName;  // what the list shows
};

std::vector<Volume> pickableVolumes();

// The rule pickableVolumes applies to each mounted volume; homeRoot is the
// root path of the volume holding the home folder.
bool isPickableVolume(const QString& rootPath, const QByteArray& fileSystemType, const QString& homeRoot);

}  // namespace platform
