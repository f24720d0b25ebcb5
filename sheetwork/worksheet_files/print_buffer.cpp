/*
 * Keeps, per folder, the print buffer last written and reads a buffer back. rememberPrintBuffer
 * and forgetPrintBuffer maintain the map, keyed by keyFor. printBuffer prefers the remembered
 * bytes and otherwise reads the file on disk under the working-files lock. readPrintBuffer parses
 * the bytes, and readPrintBufferText decodes them with the data file's name, which is empty when
 * the bytes came from disk.
 */
#include "print_buffer.h"

#include "text_encoding.h"
#include "working_files.h"

#include <QDir>
#include <QFileInfo>
#include <map>

namespace worksheet {
namespace {

struct WrittenBuffer {
    QByteArray bytes;
    QString sourceName;
};

// Canonical folder path to the buffer written there. One thread does the file work.
std::map<QString, WrittenBuffer>& writtenBuffers()
{
    static std::map<QString, WrittenBuffer> written;
    return written;
}

QString keyFor(const QString& folder)
{
    // The canonical path resolves links, so two spellings of one folder share an entry. It is
    // empty for a folder that does not exist, which then falls back to the cleaned absolute path.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

}  // namespace

std::unique_ptr<platform::FolderLock> lockWorkingFiles(const QString& folder, std::chrono::milliseconds wait)
{
    return platform::FolderLock::acquire(folder, kFolderLockName, wait);
}

FileError folderBusy(const QString& folder)
{
    return FileError{FileError::Kind::Busy, folder, {}};
}

void rememberPrintBuffer(const QString& folder, const QByteArray& bytes, const QString& sourceName)
{
    // A later load into the same folder replaces the earlier entry.
    writtenBuffers()[keyFor(folder)] = {bytes, sourceName};
}

void forgetPrintBuffer(const QString& folder)
{
    writtenBuffers().erase(keyFor(folder));
}

namespace {

Result<WrittenBuffer> printBuffer(const QString& folder)
{
    const auto& written = writtenBuffers();
    // A remembered buffer is returned without taking the lock or reading the disk.
    if (const auto found = written.find(keyFor(folder)); found != written.end())
        return found->second;
    // Read while no shuffle of another run has it half made.
    const auto lock = lockWorkingFiles(folder);
    if (!lock)
        return folderBusy(folder);
    Result<QByteArray> bytes = readFileBytes(joinPath(folder, kPrintBufferName));
    if (!bytes.ok())
        return bytes.error();
    // Read from disk, the buffer has no known source name.
    return WrittenBuffer{std::move(bytes).value(), {}};
}

}  // namespace

Result<ParsedSheet> readPrintBuffer(const QString& folder)
{
    const Result<WrittenBuffer> buffer = printBuffer(folder);
    if (!buffer.ok())
        return buffer.error();
    return parseSheet(buffer.value().bytes);
}

Result<PrintBufferText> readPrintBufferText(const QString& folder)
{
    const Result<WrittenBuffer> buffer = printBuffer(folder);
    if (!buffer.ok())
        return buffer.error();
    return PrintBufferText{decodeFileBytes(buffer.value().bytes).text, buffer.value().sourceName};
}

}  // namespace worksheet
