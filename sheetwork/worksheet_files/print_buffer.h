#pragma once
// Keeping runs apart. The working files of a data folder are shared by every
// sheetwork that uses the folder (a window and command-line runs), so:
//
// - each load, shuffle and command-line print holds the folder's lock while
//   it works on them, and a shuffle never mixes two files;
// - the print buffer this program wrote last in a folder is kept in memory,
//   and the print job prints that: a window prints the sheet it loaded even
//   when another run has rewritten "drill.da1" in the meantime. A folder in
//   which this program wrote nothing is printed from its file.

#include "file_ops.h"
#include "worksheet.h"

#include "platform/regular_files/folder_lock.h"

#include <chrono>
#include <memory>

namespace worksheet {

// How long a command-line run waits for another run to finish with the
// folder: long enough for it to print a sheet.
inline constexpr std::chrono::milliseconds kFolderLockWait{30000};

// Empty when another run held the folder all of `wait`. A window never
// waits: a window that waited would seem dead, so it tells at once that
// the folder is busy.
[[nodiscard]] std::unique_ptr<platform::FolderLock> lockWorkingFiles(const QString& folder,
                                                                     std::chrono::milliseconds wait = {});
FileError folderBusy(const QString& folder);

// sourceName: the data file the buffer was made from, for a window that
// shows the buffer without having loaded it.
void rememberPrintBuffer(const QString& folder, const QByteArray& bytes, const QString& sourceName);
void forgetPrintBuffer(const QString& folder);

// The sheet in the folder's print buffer: as this program wrote it last,
// else as the file holds it.
[[nodiscard]] Result<ParsedSheet> readPrintBuffer(const QString& folder);

struct PrintBufferText {
    QString text;
    QString sourceName;  // empty when this program did not write the buffer
};
// The same buffer as text, with the data file it came from when known.
[[nodiscard]] Result<PrintBufferText> readPrintBufferText(const QString& folder);

}  // namespace worksheet
