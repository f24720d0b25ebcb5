#pragma once
// The data folder a window shows, and where its working files live.
//
// A window remembers the identity of the folder its lists show (device and
// inode) and checks it before every write: a USB stick pulled under the
// window leaves at the same path the empty folder it was mounted on, and a
// save there would seem to succeed while the stick keeps the old text.
//
// A folder that takes no working files (a read-only medium, a folder the
// teacher may only read, a sticky folder where another user's drill.da1
// lies) has them in a private copy in the user's cache folder, named for the
// folder's device and inode, so the window still prints what it shows.

#include "file_ops.h"

#include "platform/regular_files/regular_files.h"

#include <optional>

namespace worksheet {

// Ok while folder is still the one shown; else FolderGone naming it. Nothing
// shown (empty) is always ok.
[[nodiscard]] Status checkFolderShown(const QString& folder, const std::optional<platform::FolderIdentity>& shown);

// Whether the print buffer and the scratch file may be made and replaced in
// the folder itself.
bool takesWorkingFiles(const QString& folder);

// The folder itself when it takes working files, else its private copy
// under the user's cache folder (made, mode 0700); the folder itself when
// no such copy can be made, which then meets the real failure.
QString workingFolderFor(const QString& dataFolder);

}  // namespace worksheet
