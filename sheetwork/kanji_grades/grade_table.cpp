#include "grade_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QXmlStreamReader>

#include <zlib.h>

namespace kanji_grades {

namespace {

constexpr int kFirstGrade = 1;
constexpr int kLastGrade = 6;
const QString kCacheName = QStringLiteral("kanji-grades.txt");
const QString kCacheFormat = QStringLiteral("kanji-grades 1");

// The whole gzip file inflated; empty on any failure.
QByteArray gunzip(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray compressed = file.readAll();
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header, not a bare zlib one.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    QByteArray inflated;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        inflated.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? inflated : QByteArray();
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

std::optional<GradeTable> readKanjidic(const QString& gzPath)
{
    const QByteArray xml = gunzip(gzPath);
    if (xml.isEmpty())
        return std::nullopt;
    GradeTable table;
    QXmlStreamReader reader(xml);
    QString literal;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = reader.name();
        if (name == QLatin1String("character")) {
            literal.clear();
        } else if (name == QLatin1String("literal")) {
            literal = reader.readElementText();
        } else if (name == QLatin1String("grade")) {
            const int grade = reader.readElementText().toInt();
            const QList<uint> codePoints = literal.toUcs4();
            if (grade >= kFirstGrade && grade <= kLastGrade && codePoints.size() == 1)
                table.add(codePoints.front(), grade);
        }
    }
    if (reader.hasError() || table.grades().empty())
        return std::nullopt;
    return table;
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
