#include "settings_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace menupad {

namespace {

// More than a line of this file ever needs; a stray big file is not read whole.
constexpr qint64 kLongestLine = 256;

// The start of the file, read only when it is a regular file: a FIFO would
// block the start until someone writes to it, a device may never end.
// Opened without blocking, and checked on the open file, so nothing put in
// its place between a look-up and the open is read either.
QByteArray readStartOfRegularFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    QFile file;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return file.readLine(kLongestLine);
}

platform::Status<QString> failure(const QString& reason)
{
    return reason;
}

}  // namespace

QString settingsFilePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/menupad.set");
}

int readMinimiseOption(const QString& path)
{
    QByteArray line = readStartOfRegularFile(path);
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
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        return failure(QStringLiteral("%1 is not a regular file").arg(path));
    QSaveFile file(path);
    // A kit folder the teacher may not write to, with a settings file she may:
    // the file is written in place (still checked below).
    file.setDirectWriteFallback(true);
    const QByteArray content = settingsFileContent(option);
    // Every step is checked: a short file waits in the buffer, and a flush
    // that fails inside commit() is not reported by it, so the empty
    // temporary file would replace the old one.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush()) {
        const QString reason = file.errorString();
        // commit() after cancelWriting() removes the temporary file; written
        // in place, it only closes the file, where dropping the unfinished
        // QSaveFile would remove the target itself.
        file.cancelWriting();
        file.commit();
        return failure(reason);
    }
    if (!file.commit())
        return failure(file.errorString());
    return {};
}

}  // namespace menupad
