// Lays out the bank of sample sheets as the program finds it beside itself
// (share/sheetwork/samples) and writes its table of contents for teachers,
// 目次.html: each grade's sheets in teaching order with their ten answers.

#include "sheetwork/worksheet_files/cp932.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

// Grade folders are named "1年" through "6年", in both the source and the output.
constexpr int kGrades = 6;
constexpr int kFirstAnswerLine = 14;
constexpr int kAnswers = 10;

struct Sheet {
    QString fileName;
    QString heading;
    QStringList answers;
};

QString gradeFolderName(int grade)
{
    return QStringLiteral("%1年").arg(grade);
}

// Returns nothing when the file cannot be opened or is too short. The heading is the first line,
// decoded from CP932.
std::optional<Sheet> readSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = worksheet::splitLines(worksheet::decodeCp932(file.readAll()));
    if (lines.size() < kFirstAnswerLine - 1 + kAnswers)
        return std::nullopt;
    return Sheet{QFileInfo(path).fileName(), lines.first(), lines.mid(kFirstAnswerLine - 1, kAnswers)};
}

// The file name, heading and answers are HTML-escaped; the answers are joined by full-width
// spaces. The grade folder name is fixed text and is inserted as it is.
QString gradeSection(int grade, const std::vector<Sheet>& sheets)
{
    QString html =
        QStringLiteral("<h2>%1</h2>\n<table>\n<tr><th>ファイル</th><th>見出し</th><th>答え（十問）</th></tr>\n")
            .arg(gradeFolderName(grade));
    for (const Sheet& sheet : sheets) {
        html += QStringLiteral("<tr><td>%1/%2</td><td>%3</td><td>%4</td></tr>\n")
                    .arg(gradeFolderName(grade), sheet.fileName.toHtmlEscaped(), sheet.heading.toHtmlEscaped(),
                         sheet.answers.join(QStringLiteral("　")).toHtmlEscaped());
    }
    return html + QStringLiteral("</table>\n");
}

QString indexPage(const QString& sections, int sheetCount)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>漢字テスト　見本の目次</title>\n"
                          "<style>body{font-family:sans-serif}td,th{border:1px solid #999;padding:2px 8px}"
                          "table{border-collapse:collapse}</style>\n</head>\n<body>\n"
                          "<h1>漢字テスト　見本の目次</h1>\n"
                          "<p>１年から６年までの漢字を、学年ごとに一つ残らず答えに使ったテスト %1 枚です。"
                          "学年のフォルダのファイルは、教える順に番号をつけてあります。"
                          "sheetwork で学年のフォルダを開き、ファイルを選んで印刷して下さい。</p>\n")
               .arg(sheetCount)
        + sections + QStringLiteral("</body>\n</html>\n");
}

// The old copy is removed first, since QFile::copy will not overwrite an existing file.
bool copySheet(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exits with 2 unless exactly a source and an output folder are given.
    if (argc != 3) {
        std::fputs("usage: sheetwork_make_sample_index SOURCE_FOLDER OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    QString sections;
    int sheetCount = 0;
    for (int grade = 1; grade <= kGrades; ++grade) {
        const QDir from(source.filePath(gradeFolderName(grade)));
        // Each output grade folder is created even when its source folder is missing; that grade
        // then lists no sheets and gets an empty table.
        if (!output.mkpath(gradeFolderName(grade)))
            return 1;
        std::vector<Sheet> sheets;
        // Files are taken in name order, so numbered file names set the order of the table.
        for (const QString& name : from.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            const auto sheet = readSheet(from.filePath(name));
            // One unreadable or short sheet, or one failed copy, stops the whole run with 1, and
            // the files already copied remain in place.
            if (!sheet || !copySheet(from.filePath(name), output.filePath(gradeFolderName(grade) + u'/' + name))) {
                std::fprintf(stderr, "sheetwork_make_sample_index: cannot take %s\n", qPrintable(from.filePath(name)));
                return 1;
            }
            sheets.push_back(*sheet);
        }
        sheetCount += int(sheets.size());
        sections += gradeSection(grade, sheets);
    }
    // QSaveFile writes to a temporary file and replaces 目次.html only on commit, so a failed write
    // leaves any earlier index as it was.
    QSaveFile index(output.filePath(QStringLiteral("目次.html")));
    if (!index.open(QIODevice::WriteOnly) || index.write(indexPage(sections, sheetCount).toUtf8()) < 0
        || !index.commit()) {
        std::fputs("sheetwork_make_sample_index: cannot write 目次.html\n", stderr);
        return 1;
    }
    return 0;
}
