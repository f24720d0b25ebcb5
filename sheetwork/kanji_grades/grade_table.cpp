#include "grade_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace kanji_grades {

namespace {

constexpr int kFirstGrade = 1;
constexpr int kLastGrade = 6;
const QString kCacheName = QStringLiteral("kanji-grades.txt");
const QString kCacheFormat = QStringLiteral("kanji-grades 1");

// KANJIDIC2 is read by a walk over its tags rather than a full XML parse:
// 13,000 characters take ~500 ms through QXmlStreamReader, which the window
// waits for at the first grade check, and only <literal> and <grade> matter.

bool endsName(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '>' || c == '/';
}

std::string_view elementName(std::string_view afterBracket)
{
    size_t length = 0;
    while (length < afterBracket.size() && !endsName(afterBracket[length]))
        ++length;
    return afterBracket.substr(0, length);
}

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Just past the markup that starts with the '<' at `at`; npos when it never
// ends. A comment may hold '>' and a quoted attribute value too.
size_t markupEnd(std::string_view text, size_t at)
{
    const auto pastEnd = [&](std::string_view close, size_t from) {
        const size_t found = text.find(close, from);
        return found == std::string_view::npos ? found : found + close.size();
    };
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<!--"))
        return pastEnd("-->", at + 4);
    if (rest.starts_with("<![CDATA["))
        return pastEnd("]]>", at + 9);
    if (rest.starts_with("<!DOCTYPE")) {
        // The declarations of its internal subset are walked as markup of their own.
        const size_t found = text.find_first_of("[>", at);
        return found == std::string_view::npos ? found : found + 1;
    }
    char quote = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The text of an element that holds only text, from just past its start tag.
std::string_view textAt(std::string_view text, size_t at)
{
    const size_t next = text.find('<', at);
    return trimmed(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
}

void addGrade(GradeTable& table, std::string_view literal, std::string_view gradeText)
{
    int grade = 0;
    const auto [last, error] = std::from_chars(gradeText.data(), gradeText.data() + gradeText.size(), grade);
    if (error != std::errc() || last != gradeText.data() + gradeText.size())
        return;
    if (grade < kFirstGrade || grade > kLastGrade)
        return;
    const QList<uint> codePoints = QString::fromUtf8(literal.data(), static_cast<qsizetype>(literal.size())).toUcs4();
    if (codePoints.size() == 1)
        table.add(codePoints.front(), grade);
}

// The inflated size a gzip file states in its last four bytes (modulo 4 GiB).
qsizetype statedInflatedSize(const QByteArray& compressed)
{
    if (compressed.size() < 4)
        return 0;
    const auto byte = [&](qsizetype i) { return static_cast<quint32>(static_cast<unsigned char>(compressed[i])); };
    const qsizetype end = compressed.size();
    return static_cast<qsizetype>(byte(end - 4) | byte(end - 3) << 8 | byte(end - 2) << 16 | byte(end - 1) << 24);
}

// What the cache was made from: the data file's size and time.
QString sourceStamp(const QString& gzPath)
{
    const QFileInfo info(gzPath);
    return QStringLiteral("%1 %2 %3")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

// Cache: the format line, the stamp, then one line per grade: "1 一右雨…".
std::optional<GradeTable> readCache(const QString& cachePath, const QString& stamp)
{
    QFile file(cachePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    if (in.readLine() != kCacheFormat || in.readLine() != stamp)
        return std::nullopt;
    GradeTable table;
    for (int grade = kFirstGrade; grade <= kLastGrade; ++grade) {
        const QString line = in.readLine();
        const QString prefix = QString::number(grade) + QLatin1Char(' ');
        if (!line.startsWith(prefix))
            return std::nullopt;
        for (const char32_t kanji : line.mid(prefix.size()).toUcs4())
            table.add(kanji, grade);
    }
    return table;
}

void writeCache(const QString& cachePath, const QString& stamp, const GradeTable& table)
{
    // A cache that cannot be written only costs the next start some time.
    if (!QDir().mkpath(QFileInfo(cachePath).absolutePath()))
        return;
    std::vector<std::u32string> byGrade(kLastGrade + 1);
    for (const auto& [kanji, grade] : table.grades())
        byGrade[grade].push_back(kanji);
    QString text = kCacheFormat + QLatin1Char('\n') + stamp + QLatin1Char('\n');
    for (int grade = kFirstGrade; grade <= kLastGrade; ++grade) {
        std::sort(byGrade[grade].begin(), byGrade[grade].end());
        text += QString::number(grade) + QLatin1Char(' ')
            + QString::fromUcs4(byGrade[grade].data(), static_cast<qsizetype>(byGrade[grade].size()))
            + QLatin1Char('\n');
    }
    QSaveFile file(cachePath);
    if (file.open(QIODevice::WriteOnly))
        if (file.write(text.toUtf8()) >= 0)
            file.commit();
}

}  // namespace

int GradeTable::gradeOf(char32_t kanji) const
{
    const auto found = grades_.find(kanji);
    return found == grades_.end() ? 0 : found->second;
}

QByteArray inflateGzipFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray compressed = file.readAll();
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header, not a bare zlib one.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    // Inflated in place into a buffer of the size the trailer gives, grown
    // only when the trailer is wrong: the file inflates to 15 MB.
    QByteArray inflated(std::max<qsizetype>(statedInflatedSize(compressed), 64 * 1024), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out == static_cast<uLong>(inflated.size()))
            inflated.resize(inflated.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(inflated.data()) + stream.total_out;
        stream.avail_out = static_cast<uInt>(inflated.size() - static_cast<qsizetype>(stream.total_out));
        status = inflate(&stream, Z_NO_FLUSH);
    }
    inflated.resize(static_cast<qsizetype>(stream.total_out));
    inflateEnd(&stream);
    return status == Z_STREAM_END ? inflated : QByteArray();
}

std::optional<GradeTable> gradesFromXml(QByteArrayView xml)
{
    const std::string_view text(xml.data(), static_cast<size_t>(xml.size()));
    if (const size_t lastOpen = text.rfind('<');
        lastOpen != std::string_view::npos && text.find('>', lastOpen) == std::string_view::npos)
        return std::nullopt;  // cut off in the middle of a tag
    GradeTable table;
    std::string_view literal;  // of the <character> being read; empty outside one
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        const std::string_view rest = text.substr(at + 1);
        const bool markup = rest.starts_with('!') || rest.starts_with('?');
        const bool closing = rest.starts_with('/');
        const std::string_view name = markup ? std::string_view() : elementName(rest.substr(closing ? 1 : 0));
        if (!markup && name != "character" && name != "literal" && name != "grade") {
            // '<' never stands inside a tag, so the next one starts the next markup.
            ++at;
            continue;
        }
        const size_t end = markupEnd(text, at);
        if (end == std::string_view::npos)
            return std::nullopt;
        const bool empty = text[end - 2] == '/';
        at = end;
        if (name == "character")
            literal = {};
        else if (markup || closing || empty)
            continue;
        else if (name == "literal")
            literal = textAt(text, at);
        else
            addGrade(table, literal, textAt(text, at));
    }
    if (table.grades().empty())
        return std::nullopt;
    return table;
}

std::optional<GradeTable> readKanjidic(const QString& gzPath)
{
    const QByteArray xml = inflateGzipFile(gzPath);
    if (xml.isEmpty())
        return std::nullopt;
    return gradesFromXml(xml);
}

std::optional<GradeTable> loadGradeTable(const QString& gzPath, const QString& cacheFolder)
{
    if (!QFileInfo(gzPath).isFile())
        return std::nullopt;
    const QString stamp = sourceStamp(gzPath);
    const QString cachePath = QDir(cacheFolder).filePath(kCacheName);
    if (std::optional<GradeTable> cached = readCache(cachePath, stamp))
        return cached;
    std::optional<GradeTable> table = readKanjidic(gzPath);
    if (table && !cacheFolder.isEmpty())
        writeCache(cachePath, stamp, *table);
    return table;
}

const std::optional<GradeTable>& installedGradeTable()
{
    static const std::optional<GradeTable> table =
        loadGradeTable(kKanjidicPath, QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    return table;
}

bool isKanji(char32_t c)
{
    if (c == U'々' || c == U'〆' || c == U'〇' || c == U'〻')
        return false;
    return QChar::script(c) == QChar::Script_Han && QChar::isLetter(c);
}

std::vector<UnlearnedKanji> unlearnedKanji(const QString& line, const GradeTable& table, int grade)
{
    std::vector<UnlearnedKanji> found;
    for (int i = 0; i < line.size();) {
        const char32_t c = line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()
            ? QChar::surrogateToUcs4(line.at(i), line.at(i + 1))
            : line.at(i).unicode();
        const int length = QChar::requiresSurrogates(c) ? 2 : 1;
        if (isKanji(c)) {
            const int taught = table.gradeOf(c);
            if (taught == 0 || taught > grade)
                found.push_back({i, length, line.mid(i, length)});
        }
        i += length;
    }
    return found;
}

QString countLine(const QStringList& kanji)
{
    QStringList different;
    for (const QString& k : kanji)
        if (!different.contains(k))
            different << k;
    return QStringLiteral("未習の漢字：%1字").arg(different.size())
        + (different.isEmpty() ? QString() : QStringLiteral("　") + different.join(QStringLiteral("・")));
}

}  // namespace kanji_grades
