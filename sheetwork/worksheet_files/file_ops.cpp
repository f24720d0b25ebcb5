#include "file_ops.h"

#include "cp932.h"
#include "text_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace worksheet {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");

FileError failure(FileError::Kind kind, const QString& path, const QString& detail = {}) {
    return FileError{kind, path, detail};
}

// Reads at most kMaxTextFileBytes. The size is checked before reading so a
// huge file costs nothing, and again after, for files that grow or lie about
// their size (devices, files being written).
Result<QByteArray> readBytes(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return failure(FileError::Kind::NotFound, path);
    if (info.isDir())
        return failure(FileError::Kind::Unreadable, path);
    if (info.size() > kMaxTextFileBytes)
        return failure(FileError::Kind::TooLarge, path);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The file may have vanished since it was listed.
        const auto kind = QFile::exists(path) ? FileError::Kind::Unreadable : FileError::Kind::NotFound;
        return failure(kind, path, file.errorString());
    }
    QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(FileError::Kind::Unreadable, path, file.errorString());
    if (bytes.size() > kMaxTextFileBytes)
        return failure(FileError::Kind::TooLarge, path);
    return bytes;
}

struct FileLines {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Cp932;
};

Result<FileLines> readLines(const QString& path) {
    auto bytes = readBytes(path);
    if (auto* error = std::get_if<FileError>(&bytes))
        return *error;
    FileText decoded = decodeFileBytes(std::get<QByteArray>(bytes));
    return FileLines{splitLines(decoded.text), decoded.encoding};
}

// Line ends as the reading rule sees them: in a text with CR LF a lone LF is
// part of its line and stays; otherwise it ends a line like CR LF and CR.
QString withCrLfLineEnds(const QString& text) {
    QString normalised = text;
    if (text.contains(kLineEnd)) {
        normalised.replace(kLineEnd, QStringLiteral("\r"));
        normalised.replace(QStringLiteral("\r"), kLineEnd);
        return normalised;
    }
    normalised.replace(u'\r', u'\n');
    normalised.replace(QStringLiteral("\n"), kLineEnd);
    return normalised;
}

// The byte-order mark belongs at the start of a file only.
TextEncoding encodingToAppend(const QString& path, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8WithBom && QFileInfo(path).size() > 0)
        return TextEncoding::Utf8;
    return encoding;
}

QString eachCharacterQuoted(const QString& characters) {
    QString quoted;
    for (qsizetype i = 0; i < characters.size();) {
        const qsizetype length = characters[i].isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
        quoted += u'「' + characters.mid(i, length) + u'」';
        i += length;
    }
    return quoted;
}

}  // namespace

QString joinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

Result<FileText> readWholeText(const QString& path) {
    auto read = readLines(path);
    if (auto* error = std::get_if<FileError>(&read))
        return *error;
    const FileLines& file = std::get<FileLines>(read);
    FileText whole{QString(), file.encoding};
    for (const QString& line : file.lines)
        whole.text += line + kLineEnd;
    return whole;
}

Status writeText(const QString& path, const QString& text, OnUnrepresentable onUnrepresentable,
                 TextEncoding encoding) {
    QString unrepresentable;
    const QByteArray bytes = encodeFileText(withCrLfLineEnds(text) + kLineEnd, encoding, &unrepresentable);
    if (!unrepresentable.isEmpty() && onUnrepresentable == OnUnrepresentable::Refuse)
        return failure(FileError::Kind::Unrepresentable, path, unrepresentable);

    // A temporary file beside the target, renamed over it only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(FileError::Kind::Unwritable, path, file.errorString());
    file.write(bytes);
    if (!file.commit())
        return failure(FileError::Kind::Unwritable, path, file.errorString());
    return std::nullopt;
}

Status appendLine(const QString& path, const QString& line, TextEncoding encoding) {
    const QByteArray bytes = encodeFileText(line + kLineEnd, encodingToAppend(path, encoding));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return failure(FileError::Kind::Unwritable, path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failure(FileError::Kind::Unwritable, path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failure(FileError::Kind::Unwritable, path, file.errorString());
    return std::nullopt;
}

Status renameFile(const QString& from, const QString& to) {
    QFile file(from);
    if (!file.rename(to))
        return failure(FileError::Kind::NotRenamed, from, file.errorString());
    return std::nullopt;
}

Status deleteFile(const QString& path) {
    if (!fileExists(path))
        return failure(FileError::Kind::NotFound, path);
    QFile file(path);
    if (!file.remove())
        return failure(FileError::Kind::NotDeleted, path, file.errorString());
    return std::nullopt;
}

bool fileExists(const QString& path) {
    return QFileInfo(path).isFile();
}

Result<std::unique_ptr<LineReader>> LineReader::open(const QString& path) {
    auto read = readLines(path);
    if (auto* error = std::get_if<FileError>(&read))
        return *error;
    FileLines& file = std::get<FileLines>(read);
    return std::unique_ptr<LineReader>(new LineReader(std::move(file.lines), file.encoding));
}

std::optional<QString> LineReader::nextLine() {
    if (linesRead_ >= lines_.size())
        return std::nullopt;
    return lines_.at(linesRead_++);
}

QString describe(const FileError& error) {
    const QString name = QFileInfo(error.path).fileName();
    switch (error.kind) {
    case FileError::Kind::NotFound:
        return QStringLiteral("ファイル「%1」が見つかりません。").arg(name);
    case FileError::Kind::Unreadable:
        return QStringLiteral("ファイル「%1」を読み込めません。").arg(name);
    case FileError::Kind::TooLarge:
        return QStringLiteral("ファイル「%1」は大きすぎるため読み込めません（%2 KB まで）。")
            .arg(name)
            .arg(kMaxTextFileBytes / 1024);
    case FileError::Kind::Unwritable:
        return QStringLiteral("ファイル「%1」に書き込めません。元のファイルはそのままです。").arg(name);
    case FileError::Kind::NotDeleted:
        return QStringLiteral("ファイル「%1」を削除できません。").arg(name);
    case FileError::Kind::NotRenamed:
        return QStringLiteral("ファイル「%1」の名前を変更できません。").arg(name);
    case FileError::Kind::Unrepresentable:
        return QStringLiteral("次の文字はファイルに保存できないため、保存しませんでした：%1")
            .arg(eachCharacterQuoted(error.detail));
    }
    return QStringLiteral("ファイル「%1」を扱えません。").arg(name);
}

}  // namespace worksheet
