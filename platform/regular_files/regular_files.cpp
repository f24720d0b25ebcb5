/*
 * Wraps POSIX calls so that only regular files are read, replaced or appended, and turns each
 * errno into a FileFailure with a Japanese reason. readRegularFile checks the name with stat,
 * opens without blocking, then checks the descriptor again before reading. replaceRegularFile runs
 * checkReplaceable, then drives a ReplacementFile through create, write and commit in that order.
 * commit flushes, closes and renames the temporary over the target. Any failure goes through
 * abandon, which removes the temporary. appendToRegularFile undoes a failed write by cutting the
 * file back or removing it.
 */
#include "regular_files.h"

#include "descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

using Kind = FileFailure::Kind;

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// Unlisted codes give only their number in the message.
QString reasonFor(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空きが足りません");
    case EROFS:
        return QStringLiteral("書き込みできない場所です");
    case EACCES:
    case EPERM:
        return QStringLiteral("書き込みや読み込みの権限がありません");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("フォルダかファイルが見つかりません");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました");
    default:
        return QStringLiteral("システムのエラー %1").arg(error);
    }
}

FileFailure failure(Kind kind, int error)
{
    return FileFailure{kind, reasonFor(error)};
}

// What the entry is instead of a regular file.
FileFailure notRegular(mode_t mode)
{
    // Starts from the catch-all text, which covers sockets, then picks a narrower one by file
    // type.
    QString what = QStringLiteral("特別なファイルです");
    if (S_ISDIR(mode))
        what = QStringLiteral("フォルダです");
    else if (S_ISFIFO(mode))
        what = QStringLiteral("名前付きパイプ（FIFO）です");
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        what = QStringLiteral("デバイスです");
    else if (S_ISLNK(mode))
        what = QStringLiteral("ほかのファイルへのリンクです");
    return FileFailure{Kind::NotRegular, what};
}

// 0 or errno.
int writeAll(int fd, const char* data, qint64 left)
{
    // write may take fewer bytes than asked, so the rest is sent again from where it stopped. A
    // zero-byte write is reported as EIO so the loop cannot spin.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        left -= written;
    }
    return 0;
}

mode_t permissionsForNewFile()
{
    // The mask can only be read by setting it, so the old one is put back at once; with mask 022
    // the result is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QString folderOf(const QString& path)
{
    // Falls back to the current folder should the path part come out empty.
    const QString folder = QFileInfo(path).path();
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

}  // namespace

Result<QByteArray, FileFailure> readRegularFile(const QString& path, qint64 maxBytes)
{
    // The first stat follows links, so a link to a regular file passes and is read as that file.
    const QByteArray native = nativePath(path);
    struct stat before {};
    if (::stat(native.constData(), &before) != 0)
        return failure(errno == ENOENT || errno == ENOTDIR ? Kind::NotFound : Kind::Unreadable, errno);
    // Opening a FIFO would wait for a writer, a device may never end.
    if (!S_ISREG(before.st_mode))
        return notRegular(before.st_mode);
    // Refused before any read when the size already says too much.
    if (before.st_size > maxBytes)
        return FileFailure{Kind::TooLarge, {}};

    // O_NONBLOCK: should the name have been swapped for a FIFO since the
    // check, the open still returns at once, and fstat tells.
    Descriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return failure(errno == ENOENT || errno == ENOTDIR ? Kind::NotFound : Kind::Unreadable, errno);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0)
        return failure(Kind::Unreadable, errno);
    if (!S_ISREG(opened.st_mode))
        return notRegular(opened.st_mode);

    // One byte more than allowed tells a file that grew since the check.
    QByteArray bytes(maxBytes + 1, Qt::Uninitialized);
    qsizetype have = 0;
    // Reads until end of file or a full buffer. With maxBytes 10 the buffer holds 11 bytes, so an
    // eleventh byte means the file grew past the limit.
    while (have < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + have, static_cast<size_t>(bytes.size() - have));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failure(Kind::Unreadable, errno);
        }
        if (got == 0)
            break;
        have += got;
    }
    if (have > maxBytes)
        return FileFailure{Kind::TooLarge, {}};
    // Drops the unused tail of the buffer.
    bytes.truncate(have);
    return bytes;
}

Status<FileFailure> checkReplaceable(const QString& path, AtLink atLink, AtUnwritable atUnwritable)
{
    const QByteArray native = nativePath(path);
    struct stat old {};
    // lstat, so a link is judged as a link and not by what it points to; an absent path is fine,
    // since the replace creates it.
    if (::lstat(native.constData(), &old) != 0) {
        if (errno == ENOENT)
            return {};
        return failure(Kind::Unwritable, errno);
    }
    if (S_ISLNK(old.st_mode)) {
        if (atLink == AtLink::Refuse)
            return notRegular(old.st_mode);
        return {};
    }
    if (!S_ISREG(old.st_mode))
        return notRegular(old.st_mode);
    // The write permission is tested only for an existing regular file.
    if (atUnwritable == AtUnwritable::Refuse && ::access(native.constData(), W_OK) != 0)
        return failure(Kind::Unwritable, errno);
    return {};
}

Status<FileFailure> replaceRegularFile(const QString& path, const QByteArray& bytes, AtLink atLink,
                                       AtUnwritable atUnwritable)
{
    // Checked before any temporary file is made, so a refusal leaves the folder untouched.
    if (Status<FileFailure> replaceable = checkReplaceable(path, atLink, atUnwritable); !replaceable.ok())
        return replaceable;
    Result<std::unique_ptr<ReplacementFile>, FileFailure> created = ReplacementFile::create(path);
    if (!created.ok())
        return created.error();
    ReplacementFile& file = *created.value();
    // A failed write has already removed the temporary. Returning without a commit lets the
    // destructor close what is left.
    if (Status<FileFailure> written = file.write(bytes.constData(), bytes.size()); !written.ok())
        return written;
    return file.commit();
}

QByteArray shortTemporaryName()
{
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = ".kit-";
    for (int i = 0; i < 8; ++i)
        name += kCharacters[QRandomGenerator::system()->bounded(int(sizeof kCharacters) - 1)];
    return name;
}

Result<std::unique_ptr<ReplacementFile>, FileFailure> ReplacementFile::create(const QString& target)
{
    // O_PATH: a folder we may enter and write but not list still serves.
    Descriptor folder(::open(nativePath(folderOf(target)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return failure(Kind::Unwritable, errno);
    const QByteArray targetName = nativePath(QFileInfo(target).fileName());
    mode_t mode = permissionsForNewFile();
    struct stat old {};
    // Keeps all mode bits of an existing regular file, setuid, setgid and sticky included. A link
    // or an absent target keeps the umask-derived mode.
    if (::fstatat(folder.get(), targetName.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;

    // A taken name is retried with a fresh one, up to 100 times; any other open error ends at
    // once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = shortTemporaryName();
        Descriptor file(::openat(folder.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 S_IRUSR | S_IWUSR));
        if (!file.valid() && errno == EEXIST)
            continue;
        if (!file.valid())
            return failure(Kind::Unwritable, errno);
        // The descriptors pass to the object here, so from now on only abandon or the destructor
        // closes them.
        std::unique_ptr<ReplacementFile> made(
            new ReplacementFile(folder.release(), file.release(), std::move(name), targetName));
        // fchmod is not masked by umask, so the file gets exactly the chosen mode after being made
        // 0600.
        if (::fchmod(made->file_, mode) != 0)
            return made->abandon(errno).error();
        return made;
    }
    return failure(Kind::Unwritable, EEXIST);
}

ReplacementFile::ReplacementFile(int folder, int file, QByteArray name, QByteArray targetName)
    : folder_(folder),
      file_(file),
      name_(std::move(name)),
      targetName_(std::move(targetName))
{
}

// Removes the temporary only while inFolder_ says it still lies there. After a commit it has
// become the target and stays.
ReplacementFile::~ReplacementFile()
{
    if (file_ >= 0)
        ::close(file_);
    if (inFolder_)
        ::unlinkat(folder_, name_.constData(), 0);
    ::close(folder_);
}

// The folder descriptor stays open for the destructor. The returned failure lets callers hand it
// straight back.
Status<FileFailure> ReplacementFile::abandon(int error)
{
    if (file_ >= 0)
        ::close(file_);
    file_ = -1;
    ::unlinkat(folder_, name_.constData(), 0);
    inFolder_ = false;
    return failure(Kind::Unwritable, error);
}

Status<FileFailure> ReplacementFile::write(const char* data, qint64 size)
{
    // After an abandon file_ is -1, so a later write or commit reports EBADF and touches nothing.
    if (file_ < 0)
        return failure(Kind::Unwritable, EBADF);
    if (const int error = writeAll(file_, data, size))
        return abandon(error);
    return {};
}

// fsync and close must both succeed before the rename, so the target is replaced only by complete,
// flushed bytes.
Status<FileFailure> ReplacementFile::commit()
{
    if (file_ < 0)
        return failure(Kind::Unwritable, EBADF);
    // A full disk may show only here, or at the close.
    if (::fsync(file_) != 0)
        return abandon(errno);
    const int closed = ::close(file_);
    // Cleared whatever close returns, so neither abandon nor the destructor closes it a second
    // time.
    file_ = -1;
    if (closed != 0)
        return abandon(errno);
    // rename() replaces a link itself and never follows it.
    if (::renameat(folder_, name_.constData(), folder_, targetName_.constData()) != 0)
        return abandon(errno);
    // The temporary name is now the target, which the destructor must not remove.
    inFolder_ = false;
    return {};
}

Status<FileFailure> appendToRegularFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = nativePath(path);
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // O_EXCL first, so we know whether this call made the file.
    bool created = true;
    // The mode given here is already umask-derived; open masks it again, which changes nothing
    // (0644 with mask 022 stays 0644).
    int raw = ::open(native.constData(), kFlags | O_CREAT | O_EXCL, permissionsForNewFile());
    if (raw < 0 && errno == EEXIST) {
        created = false;
        // Should the file vanish between the two opens, this open fails and the call reports
        // Unwritable.
        raw = ::open(native.constData(), kFlags);
    }
    Descriptor fd(raw);
    if (!fd.valid()) {
        // ELOOP: a link; ENXIO: a FIFO nobody reads; EISDIR: a folder.
        if (errno == ELOOP)
            return notRegular(S_IFLNK);
        if (errno == ENXIO)
            return notRegular(S_IFIFO);
        if (errno == EISDIR)
            return notRegular(S_IFDIR);
        return failure(Kind::Unwritable, errno);
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0)
        return failure(Kind::Unwritable, errno);
    if (!S_ISREG(opened.st_mode))
        return notRegular(opened.st_mode);

    // Taken after the open and before any write, so it is the length without this call's bytes.
    const off_t oldLength = opened.st_size;
    if (const int error = writeAll(fd.get(), bytes.constData(), bytes.size())) {
        // Back to the old bytes. Shortening needs no room, so it works on a
        // full disk; should it fail too, the write failure is still reported.
        if (created) {
            ::unlink(native.constData());
        } else {
            // O_APPEND put the new bytes at the end, so cutting to oldLength drops the bytes this
            // call added.
            [[maybe_unused]] const int ignored = ::ftruncate(fd.get(), oldLength);
        }
        return failure(Kind::Unwritable, error);
    }
    // The close is checked because some file systems report a failed write only there. Only a file
    // this call made is removed then.
    if (const int error = fd.close()) {
        if (created)
            ::unlink(native.constData());
        return failure(Kind::Unwritable, error);
    }
    return {};
}

bool entryExists(const QString& path)
{
    struct stat entry {};
    return ::lstat(nativePath(path).constData(), &entry) == 0;
}

bool folderWritable(const QString& folder)
{
    // Making a file in a folder needs search permission as well as write, hence X_OK.
    return ::access(nativePath(folder).constData(), W_OK | X_OK) == 0;
}

bool mayReplaceInFolder(const QString& folder, const QString& name)
{
    const QByteArray native = nativePath(folder);
    struct stat entry {};
    if (!folderWritable(folder) || ::stat(native.constData(), &entry) != 0)
        return false;
    // Without the sticky bit, or as root or the folder's owner, write access to the folder
    // suffices.
    if (!(entry.st_mode & S_ISVTX) || ::geteuid() == 0 || ::geteuid() == entry.st_uid)
        return true;
    struct stat file {};
    // In a sticky folder owned by another user, a non-root user may take the name only when
    // nothing is there or the entry there is theirs. lstat judges a link by its own owner.
    return ::lstat(nativePath(QDir(folder).filePath(name)).constData(), &file) != 0 || file.st_uid == ::geteuid();
}

std::optional<FolderIdentity> folderIdentity(const QString& folder)
{
    struct stat entry {};
    // stat follows links, so a link to a folder gives that folder's identity.
    if (::stat(nativePath(folder).constData(), &entry) != 0 || !S_ISDIR(entry.st_mode))
        return std::nullopt;
    return FolderIdentity{entry.st_dev, entry.st_ino};
}

bool sameFile(const QString& first, const QString& second)
{
    struct stat a {
    }, b{};
    // Device and inode compared, so two paths through links or hard links to one file match; a
    // missing path gives false.
    return ::stat(nativePath(first).constData(), &a) == 0 && ::stat(nativePath(second).constData(), &b) == 0
        && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace platform
