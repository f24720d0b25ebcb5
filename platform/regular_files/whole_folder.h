#pragma once
// A folder made whole or not at all: filled under a hidden temporary name
// beside it and then renamed, so a start that fails half-way (a full disk)
// leaves no half folder behind and the next start simply tries again.

#include <QDir>
#include <QString>

#include <functional>

namespace platform {

// Makes the folder `path` (its parent must exist) from what `fill` puts into
// the empty folder it is given. False, with nothing left behind, when `fill`
// answers false or the folder cannot be made.
[[nodiscard]] bool makeWholeFolder(const QString& path, const std::function<bool(const QDir& staging)>& fill);

// Copies the regular files directly in `from` (no sub-folders) into `to`.
[[nodiscard]] bool copyFolderFiles(const QDir& from, const QDir& to);

// Copies the regular files of `from` and of its sub-folders, at any depth,
// into `to`, making the sub-folders there. Links are not followed.
[[nodiscard]] bool copyFolderTree(const QDir& from, const QDir& to);

}  // namespace platform
