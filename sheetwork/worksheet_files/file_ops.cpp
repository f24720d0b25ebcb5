/*
 * Implements the file operations the commands use. Reads run through readFileBytes,
 * decodeFileBytes and splitLines into lines plus the detected encoding. Writes encode the text
 * with CR LF ends and hand the bytes to the platform layer, which replaces or appends to the file.
 * Every platform failure is mapped to a FileError, and describe turns one into a Japanese message.
 * positionsOf, and the helpers built on it, locate refused or unreadable characters by line and
 * column for those messages.
 */
#include "file_ops.h"

#include "cp932.h"
#include "text_encoding.h"

#include "platform/regular_files/regular_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace worksheet {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");
// A message names this many places at most, enough to find the first ones.
constexpr std::size_t kPlacesNamed = 5;

FileError failure(FileError::Kind kind, const QString& path, const QString& detail = {})
{
    return FileError{kind, path, detail};
}

// Maps each platform failure kind to the FileError kind of the same name.
FileError::Kind kindOf(platform::FileFailure::Kind kind)
{
    using Platform = platform::FileFailure::Kind;
    switch (kind) {
    case Platform::NotFound:
        return FileError::Kind::NotFound;
    case Platform::NotRegular:
        return FileError::Kind::NotRegular;
    case Platform::TooLarge:
        return FileError::Kind::TooLarge;
    case Platform::Unreadable:
        return FileError::Kind::Unreadable;
    case Platform::Unwritable:
        return FileError::Kind::Unwritable;
    }
    // Reached only for a value outside the listed enumerators; it is reported as Unwritable.
    return FileError::Kind::Unwritable;
}

FileError failure(const platform::FileFailure& failed, const QString& path)
{
    // The platform's reason becomes the error's detail, shown in parentheses by describe.
    return failure(kindOf(failed.kind), path, failed.reason);
}

struct FileLines {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Cp932;
};

Result<FileLines> readLines(const QString& path)
{
    const Result<QByteArray> bytes = readFileBytes(path);
    if (!bytes.ok())
        return bytes.error();
    // The decoded text is split by the same rule positionsOf uses, so line numbers in messages
    // match the lines read here.
    FileText decoded = decodeFileBytes(bytes.value());
    return FileLines{splitLines(decoded.text), decoded.encoding};
}

// Line ends as the reading rule sees them: in a text with CR LF a lone LF is
// part of its line and stays; otherwise it ends a line like CR LF and CR.
QString withCrLfLineEnds(const QString& text)
{
    QString normalised = text;
    // "a\r\nb\rc\n" first becomes "a\rb\rc\n", then every CR becomes CR LF, giving
    // "a\r\nb\r\nc\n". The lone LF stays inside its line.
    if (text.contains(kLineEnd)) {
        normalised.replace(kLineEnd, QStringLiteral("\r"));
        normalised.replace(QStringLiteral("\r"), kLineEnd);
        return normalised;
    }
    // "a\rb\nc" becomes "a\nb\nc", then "a\r\nb\r\nc".
    normalised.replace(u'\r', u'\n');
    normalised.replace(QStringLiteral("\n"), kLineEnd);
    return normalised;
}

// The byte-order mark belongs at the start of a file only.
QByteArray bytesToAppend(const QString& path, const QString& line, TextEncoding encoding)
{
    QByteArray bytes = encodeFileText(line + kLineEnd, encoding);
    // A file with bytes already has its start, so the mark is cut from the front. A missing or
    // empty file has size 0 and keeps it.
    if (QFileInfo(path).size() > 0)
        bytes.remove(0, byteOrderMark(encoding).size());
    return bytes;
}

// The characters of a text one by one, a pair of surrogates as one.
QStringList charactersOf(QStringView text)
{
    QStringList characters;
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate at the very end has no partner and counts as a character of its own.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        characters << text.mid(i, length).toString();
        i += length;
    }
    return characters;
}

QString eachCharacterQuoted(const QString& characters)
{
    QString quoted;
    // "あ" followed by a surrogate-pair character gives two bracketed entries, not three.
    for (const QString& character : charactersOf(characters))
        quoted += u'「' + character + u'」';
    return quoted;
}

// "5行目の3文字目、9行目の1文字目" and "など" beyond the first few.
QString placesText(const std::vector<TextPosition>& positions)
{
    QStringList places;
    // Of seven positions, the first five are named, joined by "、", and "など" follows.
    for (std::size_t i = 0; i < positions.size() && i < kPlacesNamed; ++i)
        places << QStringLiteral("%1行目の%2文字目").arg(positions[i].line).arg(positions[i].column);
    return places.join(u'、') + (positions.size() > kPlacesNamed ? QStringLiteral("など") : QString());
}

QString linesText(const std::vector<int>& lines)
{
    QStringList named;
    for (std::size_t i = 0; i < lines.size() && i < kPlacesNamed; ++i)
        named << QStringLiteral("%1行目").arg(lines[i]);
    return named.join(u'、') + (lines.size() > kPlacesNamed ? QStringLiteral("など") : QString());
}

}  // namespace

// Only from a regular file: a FIFO or a device is refused at once instead of
// being waited on or read forever.
Result<QByteArray> readFileBytes(const QString& path)
{
    auto read = platform::readRegularFile(path, kMaxTextFileBytes);
    if (!read.ok())
        return failure(read.error(), path);
    return std::move(read).value();
}

QString joinPath(const QString& folder, const QString& name)
{
    // "data/" and "data" joined with "a.txt" both give "data/a.txt".
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

Result<FileText> readWholeText(const QString& path)
{
    const Result<FileLines> read = readLines(path);
    if (!read.ok())
        return read.error();
    const FileLines& file = read.value();
    FileText whole{QString(), file.encoding};
    // Every line gains CR LF, so a last line without an end gets one and an LF-only file comes
    // back with CR LF ends.
    for (const QString& line : file.lines)
        whole.text += line + kLineEnd;
    return whole;
}

QByteArray fileBytesOf(const QString& text, TextEncoding encoding, QString* unrepresentable)
{
    // "a\nb" becomes "a\r\nb\r\n": the ends are normalised, then one more CR LF is added.
    return encodeFileText(withCrLfLineEnds(text) + kLineEnd, encoding, unrepresentable);
}

Status writeText(const QString& path, const QString& text, OnUnrepresentable onUnrepresentable, TextEncoding encoding)
{
    QString unrepresentable;
    // The bytes are encoded before the decision, so the refused characters come from the same
    // encoding pass that would be written.
    const QByteArray bytes = fileBytesOf(text, encoding, &unrepresentable);
    // U+FFFD marks bytes that could not be read; written, it would take
    // their place for good, in any encoding.
    if (text.contains(QChar::ReplacementCharacter) && !unrepresentable.contains(QChar::ReplacementCharacter))
        unrepresentable += QChar::ReplacementCharacter;
    // With Substitute the bytes holding "?" are written anyway.
    if (!unrepresentable.isEmpty() && onUnrepresentable == OnUnrepresentable::Refuse)
        return failure(FileError::Kind::Unrepresentable, path, unrepresentable);
    return writeFileBytes(path, bytes);
}

Status writeFileBytes(const QString& path, const QByteArray& bytes)
{
    // A link at the path is replaced itself, never written through.
    if (const auto replaced = platform::replaceRegularFile(path, bytes, platform::AtLink::ReplaceLink); !replaced.ok())
        return failure(replaced.error(), path);
    return {};
}

Status writeWorkingFile(const QString& path, const QByteArray& bytes)
{
    // AtUnwritable::Replace lets a working file another user left in a shared folder be replaced,
    // as the folder's permission allows.
    if (const auto replaced =
            platform::replaceRegularFile(path, bytes, platform::AtLink::ReplaceLink, platform::AtUnwritable::Replace);
        !replaced.ok())
        return failure(replaced.error(), path);
    return {};
}

Status appendLine(const QString& path, const QString& line, TextEncoding encoding)
{
    // No list of refused characters is asked for, so anything the encoding cannot hold is
    // substituted without a failure.
    const QByteArray bytes = bytesToAppend(path, line, encoding);
    if (const auto appended = platform::appendToRegularFile(path, bytes); !appended.ok())
        return failure(appended.error(), path);
    return {};
}

Status renameFile(const QString& from, const QString& to)
{
    QFile file(from);
    // QFile::rename does not overwrite an existing target, so renaming onto a name already taken
    // fails as NotRenamed.
    if (!file.rename(to))
        return failure(FileError::Kind::NotRenamed, from, file.errorString());
    return {};
}

Status deleteFile(const QString& path)
{
    // A link, dangling or not, is removed itself; a folder is not a file.
    const QFileInfo entry(path);
    // platform::entryExists also sees a dangling link, which QFileInfo would not. A link to a
    // folder passes on to remove, which removes the link itself.
    if (!platform::entryExists(path) || (entry.isDir() && !entry.isSymLink()))
        return failure(FileError::Kind::NotFound, path);
    QFile file(path);
    if (!file.remove())
        return failure(FileError::Kind::NotDeleted, path, file.errorString());
    return {};
}

bool entryExists(const QString& path)
{
    return platform::entryExists(path);
}

Result<std::unique_ptr<LineReader>> LineReader::open(const QString& path)
{
    // The whole file is read and split here. A read failure comes back before any reader exists,
    // and nextLine then only walks the list.
    Result<FileLines> read = readLines(path);
    if (!read.ok())
        return read.error();
    FileLines& file = read.value();
    return std::unique_ptr<LineReader>(new LineReader(std::move(file.lines), file.encoding));
}

std::optional<QString> LineReader::nextLine()
{
    // At the end the empty optional comes back on every later call, and linesRead_ stays at the
    // line count.
    if (linesRead_ >= lines_.size())
        return std::nullopt;
    return lines_.at(linesRead_++);
}

QString describe(const FileError& error)
{
    // Only the file name is shown. The detail, when there is one, is wrapped in full-width
    // parentheses.
    const QString name = QFileInfo(error.path).fileName();
    const QString because = error.detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(error.detail);
    switch (error.kind) {
    case FileError::Kind::NotFound:
        return QStringLiteral("ファイル「%1」が見つかりません。").arg(name);
    case FileError::Kind::Unreadable:
        return QStringLiteral("ファイル「%1」を読み込めません%2。").arg(name, because);
    case FileError::Kind::NotRegular:
        return QStringLiteral("「%1」は普通のファイルではないため、使えません%2。").arg(name, because);
    case FileError::Kind::Busy:
        return QStringLiteral("フォルダ「%1」は、ほかの sheetwork が使っています。しばらくしてから、やり直して下さい。")
            .arg(name);
    case FileError::Kind::FolderGone:
        // The path here is the folder itself, so the whole path is shown with native separators.
        return QStringLiteral("フォルダ「%1」がなくなりました（USB メモリが抜かれたなど）。何も書き込んでいません。")
            .arg(QDir::toNativeSeparators(error.path));
    case FileError::Kind::TooLarge:
        return QStringLiteral("ファイル「%1」は大きすぎるため読み込めません（%2 KB まで）。")
            .arg(name)
            .arg(kMaxTextFileBytes / 1024);
    case FileError::Kind::Unwritable:
        return QStringLiteral("ファイル「%1」に書き込めません%2。元のファイルはそのままです。").arg(name, because);
    case FileError::Kind::NotDeleted:
        return QStringLiteral("ファイル「%1」を削除できません。").arg(name);
    case FileError::Kind::NotRenamed:
        return QStringLiteral("ファイル「%1」の名前を変更できません。").arg(name);
    case FileError::Kind::Unrepresentable:
        return QStringLiteral("次の文字はファイルに保存できないため、保存しませんでした：%1")
            .arg(eachCharacterQuoted(error.detail));
    }
    // Reached only for a kind outside the listed ones.
    return QStringLiteral("ファイル「%1」を扱えません。").arg(name);
}

std::vector<TextPosition> positionsOf(QStringView text, QStringView characters)
{
    const QStringList wanted = charactersOf(characters);
    std::vector<TextPosition> positions;
    const QStringList lines = splitLines(text);
    // Columns count a surrogate pair as one, so in a line holding one such pair and then "あ", the
    // "あ" is in column 2.
    for (int line = 0; line < lines.size(); ++line) {
        const QStringList inLine = charactersOf(lines[line]);
        for (int column = 0; column < inLine.size(); ++column)
            if (wanted.contains(inLine[column]))
                positions.push_back({line + 1, column + 1});
    }
    return positions;
}

std::vector<int> linesWithUnreadableBytes(QStringView text)
{
    std::vector<int> lines;
    for (const TextPosition& position : positionsOf(text, u"\uFFFD"))
        if (lines.empty() || lines.back() != position.line)
            lines.push_back(position.line);
    return lines;
}

QString describeUnreadableBytes(const QString& fileName, QStringView text)
{
    const std::vector<int> lines = linesWithUnreadableBytes(text);
    if (lines.empty())
        return {};
    return QStringLiteral("「%1」の%2に、読めないバイトがあります。その所は「\uFFFD」と表示されます。")
        .arg(QFileInfo(fileName).fileName(), linesText(lines));
}

QString describe(const FileError& error, QStringView writtenText)
{
    // Other kinds need no positions and get the plain message.
    if (error.kind != FileError::Kind::Unrepresentable)
        return describe(error);
    QString message = QStringLiteral("次の文字はファイルに保存できないため、保存しませんでした：");
    for (const QString& character : charactersOf(error.detail))
        message += QStringLiteral("「%1」（%2）").arg(character, placesText(positionsOf(writtenText, character)));
    // U+FFFD is among the refused characters whenever writeText found it in the text, so this note
    // explains where it came from.
    if (error.detail.contains(QChar::ReplacementCharacter))
        message +=
            QStringLiteral("\n「\uFFFD」は、読み込んだときに読めなかったバイトの印です。正しい文字に直して下さい。");
    return message;
}

}  // namespace worksheet
