#include "load.h"

#include "print_buffer.h"
#include "working_files.h"

namespace worksheet {

Result<FileText> loadIntoPrintBuffer(const QString& dataFolder, const QString& fileName, const QString& workingFolder)
{
    const QString working = workingFolder.isEmpty() ? dataFolder : workingFolder;
    const auto lock = lockWorkingFiles(working);
    if (!lock)
        return folderBusy(working);

    // Usually there is no scratch file to delete; that is not a failure.
    [[maybe_unused]] const Status noScratchFile = deleteFile(joinPath(working, kScratchFileName));

    Result<FileText> read = readWholeText(joinPath(dataFolder, fileName));
    if (!read.ok())
        return read;
    const FileText& file = read.value();
    // The text came from a file: only bytes that were invalid there can fail
    // to go back, and they must not stop the load. A UTF-8 file's buffer is
    // UTF-8 too, so no character is lost on the way to paper.
    const QByteArray bytes = fileBytesOf(file.text, printBufferEncoding(file.encoding));
    if (const Status written = writeWorkingFile(joinPath(working, kPrintBufferName), bytes); !written.ok())
        return written.error();
    rememberPrintBuffer(working, bytes, fileName);
    return read;
}

}  // namespace worksheet
