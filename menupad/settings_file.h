#pragma once
// "menupad.set" beside the program: one line with the minimise option.

#include "platform/result/result.h"

#include <QByteArray>
#include <QString>

namespace menupad {

QString settingsFilePath(const QString& programFolder);

// The first line's number, blanks around it ignored. A file that is
// missing, not a regular file (FIFO, device, folder), unreadable, larger
// than 64 KB, empty or holds anything but 0, 1 or 2 gives 0, at once.
int readMinimiseOption(const QString& path);

// " <digit> " CR LF.
QByteArray settingsFileContent(int option);

// Replaces the file through a temporary file and a rename, so a failed
// write leaves the old file whole and no temporary file behind; a link in
// its place is replaced itself, what it points to is never written. Where
// the folder takes no new file but the file is writable, writes it in place,
// and then refuses a link. Anything else but a regular file in its place is
// left alone. When any step fails, the error() is the reason.
[[nodiscard]] platform::Status<QString> writeMinimiseOption(const QString& path, int option);

}  // namespace menupad
