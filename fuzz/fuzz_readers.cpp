// libFuzzer target for the readers: the CP932 decoder, the line splitter,
// the encoder on what was decoded, and LineReader over a file on disk.

#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/file_ops.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// One file per process, removed when the fuzzer exits.
struct ScratchFile {
    QString path = QDir::temp().filePath(QStringLiteral("fuzz_readers_%1.dat").arg(static_cast<qint64>(::getpid())));
    ~ScratchFile() { QFile::remove(path); }
};

const QString& scratchPath()
{
    static const ScratchFile file;
    return file.path;
}

void checkDecodedText(QByteArrayView bytes, const QString& text)
{
    // One byte never gives more than one UTF-16 unit.
    check(text.size() <= bytes.size());
    QString unrepresentable;
    const QByteArray again = worksheet::encodeCp932(text, &unrepresentable);
    // Only the replacement characters of invalid bytes cannot go back, and
    // text that goes back whole decodes to itself.
    check(unrepresentable.isEmpty() || unrepresentable == QStringLiteral("\uFFFD"));
    if (unrepresentable.isEmpty())
        check(worksheet::decodeCp932(again) == text);
}

// UTF-8 read without a mark of unreadable bytes goes back to the same bytes;
// anything else (after a byte-order mark, UTF-8 with a few damaged bytes,
// UTF-16) decodes to itself again, in the same encoding.
void checkUnicodeText(QByteArrayView bytes, const worksheet::FileText& decoded)
{
    const QByteArray again = worksheet::encodeFileText(decoded.text, decoded.encoding);
    if (decoded.encoding == worksheet::TextEncoding::Utf8 && !decoded.text.contains(QChar::ReplacementCharacter))
        check(again == bytes);
    const worksheet::FileText reread = worksheet::decodeFileBytes(again);
    check(reread.text == decoded.text);
    check(reread.encoding == decoded.encoding);
}

void checkLines(const QString& text, const QStringList& lines)
{
    // A lone LF stays in its line only where the text has CR LF.
    const bool strayLineFeedsStay = text.contains(QStringLiteral("\r\n"));
    qsizetype characters = 0;
    for (const QString& line : lines) {
        check(!line.contains(u'\r'));
        check(strayLineFeedsStay || !line.contains(u'\n'));
        characters += line.size();
    }
    check(characters <= text.size());
    check(lines.isEmpty() == text.isEmpty());
}

void checkLineReader(QByteArrayView bytes, const QStringList& lines)
{
    {
        QFile file(scratchPath());
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(bytes.data(), bytes.size()) == bytes.size());
    }
    auto opened = worksheet::LineReader::open(scratchPath());
    check(opened.ok());
    auto& reader = *opened.value();
    for (const QString& expected : lines)
        check(reader.nextLine() == expected);
    check(!reader.nextLine().has_value());
    check(reader.linesRead() == lines.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const worksheet::FileText decoded = worksheet::decodeFileBytes(bytes);
    if (decoded.encoding == worksheet::TextEncoding::Cp932)
        checkDecodedText(bytes, decoded.text);
    else
        checkUnicodeText(bytes, decoded);
    const QString& text = decoded.text;
    const QStringList lines = worksheet::splitLines(text);
    checkLines(text, lines);
    // A file on disk costs fifty times the rest; one input in 32 goes there,
    // chosen by its length so each input always takes the same path.
    if (size % 32 == 0 && bytes.size() <= worksheet::kMaxTextFileBytes)
        checkLineReader(bytes, lines);
    return 0;
}
