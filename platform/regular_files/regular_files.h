#pragma once
// Reading and writing only regular files, with every system call checked.
//
// A read never blocks: a FIFO, a device or a folder is refused at once. A
// replace writes a temporary file beside the target, flushes it to the disk
// and renames it over the target, so a failure (a full disk above all)
// leaves the old file byte for byte and no temporary file behind. An append
// that fails is cut back to the old length. Nothing is ever written through
// a symbolic link into another file.

#include "platform/result/result.h"

#include <QByteArray>
#include <QString>

namespace platform {

struct FileFailure {
    enum class Kind {
        NotFound,  // no such file (or folder on the way)
        NotRegular,  // a folder, FIFO, device, socket, or a link where none may be
        TooLarge,
        Unreadable,
        Unwritable,
    };
    Kind kind;
    QString reason;  // Japanese, for the message; empty when nothing more is known
};

// Reads a regular file whole. A link to a regular file is read like the file.
// More than maxBytes is TooLarge.
[[nodiscard]] Result<QByteArray, FileFailure> readRegularFile(const QString& path, qint64 maxBytes);

// What replaceRegularFile does when the path is a symbolic link.
enum class AtLink {
    ReplaceLink,  // the link itself is replaced by the new regular file
    Refuse,  // NotRegular, nothing written
};

// Replaces path with bytes. A path that exists and is neither a regular file
// nor a link is refused (NotRegular); so is a regular file without write
// permission (Unwritable). A new file gets the permissions a plain create
// would give; a replaced regular file keeps its own.
[[nodiscard]] Status<FileFailure> replaceRegularFile(const QString& path, const QByteArray& bytes,
                                                     AtLink atLink = AtLink::ReplaceLink);

// What replaceRegularFile refuses before writing anything: an existing path
// that is not a regular file (or, with Refuse, a link), a regular file
// without write permission.
[[nodiscard]] Status<FileFailure> checkReplaceable(const QString& path, AtLink atLink);

// Appends bytes; creates the file when absent. A link is refused. On failure
// the file is cut back to its old length, or removed when this call made it.
[[nodiscard]] Status<FileFailure> appendToRegularFile(const QString& path, const QByteArray& bytes);

// Whether anything is at path, a dangling link included.
bool entryExists(const QString& path);

// Whether this process may make files in the folder (a read-only medium
// counts as not, for root too).
bool folderWritable(const QString& folder);

// Whether both paths name one existing file (links followed).
bool sameFile(const QString& first, const QString& second);

}  // namespace platform
