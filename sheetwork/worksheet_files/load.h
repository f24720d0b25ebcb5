#pragma once
// The load of a worksheet data file, shared by the main window, the data
// editor and command-line printing: delete the scratch file (a missing one is
// no failure), read the data file whole, write the print buffer. The working
// folder's lock is held throughout.

#include "file_ops.h"

namespace worksheet {

// Returns the preview text, every line of the file followed by CR LF, and
// the file's encoding, in which the editor saves it back. The working files
// lie in the data folder, unless workingFolder names another (command-line
// printing from a folder it cannot write).
[[nodiscard]] Result<FileText> loadIntoPrintBuffer(const QString& dataFolder, const QString& fileName,
                                                   const QString& workingFolder = {});

}  // namespace worksheet
