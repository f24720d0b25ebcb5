#include "load.h"

#include "working_files.h"

namespace worksheet {

Result<QString> loadIntoPrintBuffer(const QString& dataFolder, const QString& fileName) {
    // Usually there is no scratch file to delete; that is not a failure.
    [[maybe_unused]] const Status noScratchFile = deleteFile(joinPath(dataFolder, kScratchFileName));

    Result<QString> text = readWholeText(joinPath(dataFolder, fileName));
    if (std::holds_alternative<FileError>(text))
        return text;
    // The text came from a file: only bytes that were invalid there can fail
    // to go back, and they must not stop the load.
    if (Status written = writeText(joinPath(dataFolder, kPrintBufferName), std::get<QString>(text),
                                   OnUnrepresentable::Substitute))
        return *written;
    return text;
}

}  // namespace worksheet
