#pragma once
// "menupad.set" beside the program: one line with the minimise option.

#include <QByteArray>
#include <QString>

namespace menupad {

QString settingsFilePath(const QString& programFolder);

// The first line's number, blanks around it ignored. A file that is
// missing, unreadable, empty or holds anything but 0, 1 or 2 gives 0.
int readMinimiseOption(const QString& path);

// " <digit> " CR LF.
QByteArray settingsFileContent(int option);

// Replaces the file through a temporary file and a rename, so a failed
// write leaves the old file whole. False, with a reason, when it fails.
bool writeMinimiseOption(const QString& path, int option, QString* error = nullptr);

}  // namespace menupad
