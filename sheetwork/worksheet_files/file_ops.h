#pragma once
// Every file operation the commands use, in one place. Text is CP932,
// UTF-8 or UTF-16 on disk (text_encoding.h); lines end at CR LF or a lone CR, and at a
// lone LF only in a file without CR LF; every line we write ends with CR LF. A failure comes back as a FileError value,
// never as an exception, so no command can leak one into the event loop.

#include "text_encoding.h"

#include "platform/result/result.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace worksheet {

struct FileError {
    enum class Kind {
        NotFound,
        Unreadable,
        TooLarge,
        Unwritable,
        NotDeleted,
        NotRenamed,
        Unrepresentable,
        NotRegular,  // a folder, FIFO or device where a file belongs, or a link where none may be
        Busy,  // another run holds the data folder
        FolderGone,  // the data folder is no longer the folder the lists showed (a USB stick pulled); path: the folder
    };
    Kind kind;
    QString path;
    QString detail;  // Unrepresentable: the characters refused; else the cause, in Japanese
};

// Errors come back as values (platform/result/result.h): a Status is ok(),
// or the error() it met; a Result<T> is the value() or the error().
using Status = platform::Status<FileError>;
template <typename T>
using Result = platform::Result<T, FileError>;

// Refused as too large beyond this many bytes; a worksheet is a few hundred.
// A preview of one unbroken line this long takes about half a second to show
// (bench_preview_limit); twice as long comes close to a second.
inline constexpr qint64 kMaxTextFileBytes = 1 << 19;

// Folder joined with a name: "/" between them unless the folder ends with it.
QString joinPath(const QString& folder, const QString& name);

// The file's bytes, at most kMaxTextFileBytes of them.
[[nodiscard]] Result<QByteArray> readFileBytes(const QString& path);

// Read whole: every line followed by CR LF, whatever ended it in the file,
// and the encoding the file was in.
[[nodiscard]] Result<FileText> readWholeText(const QString& path);

// What to do with characters CP932 cannot hold. A teacher's own text is
// refused so nothing is lost silently; text that was read from a file (the
// print buffer, the shuffle's lines) can only hold U+FFFD for bytes that were
// already invalid, and gets "?" there, so a damaged data file still loads.
enum class OnUnrepresentable { Refuse, Substitute };

// Write a text box's content and one more CR LF, replacing the file
// atomically: every write is checked and flushed before the rename, so a
// failure (a full disk) leaves the old file byte for byte and no temporary
// file. A symbolic link at the path is replaced itself, never written
// through; a folder, FIFO or device there is refused (NotRegular). Every line end in the
// text is written as CR LF (a lone LF only where the text has no CR LF: in
// a text with CR LF it is part of its line and stays). Text that CP932
// cannot hold is refused (Kind::Unrepresentable) and nothing is written,
// unless Substitute; so is U+FFFD, the mark of bytes a read could not read,
// in every encoding.
[[nodiscard]] Status writeText(const QString& path, const QString& text,
                               OnUnrepresentable onUnrepresentable = OnUnrepresentable::Refuse,
                               TextEncoding encoding = TextEncoding::Cp932);

// The bytes writeText writes for a text (line ends CR LF, one more CR LF).
QByteArray fileBytesOf(const QString& text, TextEncoding encoding = TextEncoding::Cp932,
                       QString* unrepresentable = nullptr);
[[nodiscard]] Status writeFileBytes(const QString& path, const QByteArray& bytes);
// The same for a working file (the print buffer, the scratch file): one that
// another user of a shared folder left is replaced too, as the folder's
// write permission allows.
[[nodiscard]] Status writeWorkingFile(const QString& path, const QByteArray& bytes);

// Append one line and CR LF; creates the file when absent (with the
// byte-order mark of the encoding first, if it has one). Characters CP932 cannot hold
// become "?" (the line was read from a file). A failed append leaves the
// file as it was; a link at the path is refused.
[[nodiscard]] Status appendLine(const QString& path, const QString& line, TextEncoding encoding = TextEncoding::Cp932);

[[nodiscard]] Status renameFile(const QString& from, const QString& to);
[[nodiscard]] Status deleteFile(const QString& path);  // a missing file is a failure
bool entryExists(const QString& path);  // anything, a dangling link included

// Reads numbered lines strictly forward from line 1.
class LineReader {
public:
    [[nodiscard]] static Result<std::unique_ptr<LineReader>> open(const QString& path);
    // The next line without its end; empty optional at the end of the file.
    std::optional<QString> nextLine();
    int linesRead() const { return linesRead_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    TextEncoding encoding() const { return encoding_; }

private:
    LineReader(QStringList lines, TextEncoding encoding)
        : lines_(std::move(lines)),
          encoding_(encoding)
    {
    }
    QStringList lines_;
    TextEncoding encoding_;
    int linesRead_ = 0;
};

// Japanese text for a message box that names the failure.
QString describe(const FileError& error);

// Where a character stands in a text: line and character, counted from 1
// as a teacher counts them in the editor (a surrogate pair is one).
struct TextPosition {
    int line;
    int column;
};

// Where any of the characters stands in the text, in order; lines split as
// splitLines splits them.
std::vector<TextPosition> positionsOf(QStringView text, QStringView characters);

// The lines holding U+FFFD, the mark a read leaves for bytes it could not
// read, each once, in order.
std::vector<int> linesWithUnreadableBytes(QStringView text);

// A note naming those lines of a file's text; empty when there are none.
QString describeUnreadableBytes(const QString& fileName, QStringView text);

// describe() for a text writeText refused, naming where each of its
// refused characters stands in it.
QString describe(const FileError& error, QStringView writtenText);

}  // namespace worksheet
