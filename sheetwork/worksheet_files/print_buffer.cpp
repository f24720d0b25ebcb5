#include "print_buffer.h"

#include "working_files.h"

#include <QDir>
#include <QFileInfo>
#include <map>

namespace worksheet {
namespace {

// Canonical folder path to the buffer's bytes. One thread does the file work.
std::map<QString, QByteArray>& writtenBuffers()
{
    static std::map<QString, QByteArray> written;
    return written;
}

QString keyFor(const QString& folder)
{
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

void rememberPrintBuffer(const QString& folder, const QByteArray& bytes)
{
    writtenBuffers()[keyFor(folder)] = bytes;
}

void forgetPrintBuffer(const QString& folder)
{
    writtenBuffers().erase(keyFor(folder));
}

Result<ParsedSheet> readPrintBuffer(const QString& folder)
{
    const auto& written = writtenBuffers();
    if (const auto found = written.find(keyFor(folder)); found != written.end())
        return parseSheet(found->second);
    // Read while no shuffle of another run has it half made.
    const auto lock = lockWorkingFiles(folder);
    if (!lock)
        return folderBusy(folder);
    const Result<QByteArray> bytes = readFileBytes(joinPath(folder, kPrintBufferName));
    if (!bytes.ok())
        return bytes.error();
    return parseSheet(bytes.value());
}

}  // namespace worksheet
