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

#include <memory>
#include <optional>
#include <sys/types.h>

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

// What replaceRegularFile does with a regular file this process may not
// write. Putting a new file in its place takes only the folder's write
// permission, so whether to is the caller's choice.
enum class AtUnwritable {
    Refuse,  // Unwritable, nothing written: a teacher's read-only file stays
    Replace,  // replaced all the same: a working file another user of a shared folder left
};

// Replaces path with bytes. A path that exists and is neither a regular file
// nor a link is refused (NotRegular); so is a regular file without write
// permission (Unwritable), unless AtUnwritable::Replace. A new file gets the
// permissions a plain create would give; a replaced regular file keeps its own.
[[nodiscard]] Status<FileFailure> replaceRegularFile(const QString& path, const QByteArray& bytes,
                                                     AtLink atLink = AtLink::ReplaceLink,
                                                     AtUnwritable atUnwritable = AtUnwritable::Refuse);

// What replaceRegularFile refuses before writing anything: an existing path
// that is not a regular file (or, with Refuse, a link), a regular file
// without write permission (with AtUnwritable::Refuse).
[[nodiscard]] Status<FileFailure> checkReplaceable(const QString& path, AtLink atLink,
                                                   AtUnwritable atUnwritable = AtUnwritable::Refuse);

// The name of a file made beside its target and renamed over it when
// whole: ".kit-" and eight random letters or digits, hidden, without an
// extension the file lists show, and short whatever the target's name,
// which may itself be close to the limit of 255 bytes.
QByteArray shortTemporaryName();

// A new file that takes a target's place only at commit. It is made under a
// short random name in the target's folder with O_EXCL, so never through a
// link, and the rename at commit replaces a link at the target itself,
// never what it points to. Until the commit the target stays as it was, and
// the file is removed on every way out without one.
class ReplacementFile {
public:
    // A new target gets the permissions a plain create would give; a
    // replaced regular file keeps its own.
    [[nodiscard]] static Result<std::unique_ptr<ReplacementFile>, FileFailure> create(const QString& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    [[nodiscard]] Status<FileFailure> write(const char* data, qint64 size);
    // Flushes the file to the disk and renames it over the target. Once only.
    [[nodiscard]] Status<FileFailure> commit();

private:
    ReplacementFile(int folder, int file, QByteArray name, QByteArray targetName);
    Status<FileFailure> abandon(int error);

    int folder_;  // the target's folder, so that the rename and the removal name the folder the file was made in
    int file_;
    QByteArray name_;
    QByteArray targetName_;
    bool inFolder_ = true;  // the file still lies there under its random name
};

// Appends bytes; creates the file when absent. A link is refused. On failure
// the file is cut back to its old length, or removed when this call made it.
[[nodiscard]] Status<FileFailure> appendToRegularFile(const QString& path, const QByteArray& bytes);

// Whether anything is at path, a dangling link included.
bool entryExists(const QString& path);

// Whether this process may make files in the folder (a read-only medium
// counts as not, for root too).
bool folderWritable(const QString& folder);

// Whether this process may put a new file named `name` in the folder, in
// place of what is there: it may make files in the folder, and where the
// folder's sticky bit keeps each user's files to that user (and the
// folder's owner), no file of another user has the name.
bool mayReplaceInFolder(const QString& folder, const QString& name);

// A folder as the system knows it, whatever path reaches it: a USB stick
// unmounted under a path leaves there the folder it was mounted on, which
// has another identity.
struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity&) const = default;
};
// Empty when no folder is there now.
std::optional<FolderIdentity> folderIdentity(const QString& folder);

// Whether both paths name one existing file (links followed).
bool sameFile(const QString& first, const QString& second);

}  // namespace platform
