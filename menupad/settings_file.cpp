#include "settings_file.h"

#include "platform/regular_files/descriptor.h"
#include "platform/regular_files/regular_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace menupad {

namespace {

// More than a line of this file ever needs.
constexpr qint64 kLongestLine = 256;
// A stray big file in its place is not read at all.
constexpr qint64 kLargestFile = 64 * 1024;

platform::Status<QString> failure(const QString& reason)
{
    return reason;
}

QString reasonOf(const platform::FileFailure& failed)
{
    return failed.reason.isEmpty() ? QStringLiteral("設定ファイルを書き込めません") : failed.reason;
}

QString systemReason()
{
    return QString::fromLocal8Bit(::strerror(errno));
}

// By the effective user, as the kernel checks the making of a file (access()
// would ask for the real one).
bool folderTakesNewFiles(const QString& folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// For a kit folder that takes no new file while its settings file is
// writable: the bytes go over the file's own, then the rest is cut off.
// O_NOFOLLOW: a link in the file's place is refused, never written through;
// O_NONBLOCK: a FIFO put there fails at once instead of waiting for a reader.
platform::Status<QString> writeInPlace(const QString& path, const QByteArray& content)
{
    platform::Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ELOOP)
            return failure(QStringLiteral("ほかのファイルへのリンクです"));
        return failure(systemReason());
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0)
        return failure(systemReason());
    if (!S_ISREG(opened.st_mode))
        return failure(QStringLiteral("普通のファイルではありません"));
    const ssize_t written = ::pwrite(file.get(), content.constData(), static_cast<size_t>(content.size()), 0);
    if (written != content.size())
        return failure(written < 0 ? systemReason() : QStringLiteral("書き込みが途中で止まりました"));
    if (::ftruncate(file.get(), content.size()) != 0 || ::fsync(file.get()) != 0 || file.close() != 0)
        return failure(systemReason());
    return {};
}

}  // namespace

QString settingsFilePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/menupad.set");
}

int readMinimiseOption(const QString& path)
{
    // A FIFO or device in its place is refused at once: waiting on it would
    // hold the start up.
    const auto content = platform::readRegularFile(path, kLargestFile);
    if (!content.ok())
        return 0;
    QByteArray line = content.value().left(kLongestLine);
    if (const qsizetype end = line.indexOf('\n'); end >= 0)
        line.truncate(end);
    if (line.startsWith("\xEF\xBB\xBF"))  // saved by an editor that marks UTF-8
        line.remove(0, 3);
    bool isNumber = false;
    const int value = line.trimmed().toInt(&isNumber);
    if (!isNumber || value < 0 || value > 2)
        return 0;
    return value;
}

QByteArray settingsFileContent(int option)
{
    return " " + QByteArray::number(option) + " \r\n";
}

platform::Status<QString> writeMinimiseOption(const QString& path, int option)
{
    const QByteArray content = settingsFileContent(option);
    // A link in the file's place is itself replaced by the new file: what it
    // points to is never written.
    const platform::Status<platform::FileFailure> replaced = platform::replaceRegularFile(path, content);
    if (replaced.ok())
        return {};
    if (replaced.error().kind == platform::FileFailure::Kind::Unwritable && !folderTakesNewFiles(QFileInfo(path).path())
        && platform::entryExists(path))
        return writeInPlace(path, content);
    return failure(reasonOf(replaced.error()));
}

}  // namespace menupad
