// The reading test printed through the command line, as a shell runs it,
// read back from the PDF: the text by pdftotext, each character's cell by
// mutool (as the renderer placed it), the ink by pdftoppm.

#include "sheetwork/readings/mecab_reader.h"
#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/worksheet.h"
#include "tests/support/file_bytes.h"
#include "tests/support/pdf_readback.h"
#include "tests/support/sample_sheets.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

constexpr double kA4 = 1.17;  // the paper's scale over the base sheet
constexpr double kMmPerPoint = 25.4 / 72;
const QString kInstruction = QStringLiteral("――線のかん字の読みがなを書きましょう。");  // as read back: no blanks

struct Outcome {
    int exitCode;
    QString err;
};

Outcome runCli(const QStringList& arguments, const QList<QPair<QString, QString>>& extra = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    for (const auto& [name, value] : extra)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SHEETWORK_PRINT_CLI), arguments);
    EXPECT_TRUE(process.waitForFinished(600000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

bool isKatakana(QChar c)
{
    return (c >= u'ァ' && c <= u'ヺ') || c == u'ー';
}

// The one katakana run of a question of the bank (the bank's own check
// makes sure there is exactly one): its start and length.
std::pair<int, int> katakanaRun(const QString& question)
{
    int start = 0;
    while (start < question.size() && !isKatakana(question[start]))
        ++start;
    int end = start;
    while (end < question.size() && isKatakana(question[end]))
        ++end;
    return {start, end - start};
}

// Hiragana by the code chart: each katakana letter sits 0x60 above its
// hiragana; the long-vowel mark stays.
QString hiraganaOf(const QString& katakana)
{
    QString hiragana;
    for (const QChar c : katakana)
        hiragana += (c >= u'ァ' && c <= u'ヶ') ? QChar(c.unicode() - 0x60) : c;
    return hiragana;
}

QString withoutBlanks(QString text)
{
    return text.remove(u'　').remove(u' ');
}

double rowPitch(int layout)
{
    return layout == 1 ? 19 : 16;
}

double rowY(int layout, int k)
{
    return 48 + rowPitch(layout) * (k - 1);
}

QString writeSheet(const QString& folder, const QString& name, const QStringList& lines)
{
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(kit_test::writeBytes(path, worksheet::encodeCp932(lines.join(QStringLiteral("\r\n")) + "\r\n")));
    return path;
}

}  // namespace

// Every sheet of the bank in one run per layout: each question with the
// answer's kanji where its katakana stood, line 3 the reading instruction,
// the answers the katakana in hiragana where the answers print.
TEST(ReadingPrint, EveryQuestionOfTheBankReadsBackWithItsKanjiAndItsAnswerInHiragana)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QStringList files;
    std::vector<QStringList> sheets;
    for (const QString& source : kit_test::allSampleSheetPaths()) {
        const QByteArray bytes = kit_test::readBytes(source);
        const QString copy =
            QDir(work.path()).filePath(QFileInfo(source).dir().dirName() + u'/' + QFileInfo(source).fileName());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        ASSERT_TRUE(kit_test::writeBytes(copy, bytes));
        files << copy;
        sheets.push_back(worksheet::splitLines(worksheet::decodeCp932(bytes)));
    }
    for (const int layout : {1, 2}) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        const QString pdf = QDir(work.path()).filePath(QStringLiteral("reading%1.pdf").arg(layout));
        const Outcome run =
            runCli(QStringList{"--print", "--reading", "--pdf", pdf, "--layout", QString::number(layout)} + files);
        ASSERT_EQ(run.exitCode, 0) << utf8(run.err);
        EXPECT_EQ(utf8(run.err), "") << "every question of the bank turns";

        const int pagesPerSheet = layout == 1 ? 2 : 1;
        const auto words = readback::words(pdf);
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            const QStringList& lines = sheets[i];
            const int sheetPage = int(i) * pagesPerSheet + 1;
            SCOPED_TRACE(utf8(files[int(i)]));
            EXPECT_EQ(utf8(readback::lineAt(words, sheetPage, 15 * kA4, 35 * kA4, 160 * kA4).value_or("(none)")),
                      utf8(kInstruction));
            for (int k = 1; k <= 10; ++k) {
                const QString question = lines.value(worksheet::kSheetShape.questionLine(k) - 1);
                const QString answer = lines.value(worksheet::kSheetShape.answerLine(k) - 1);
                const auto [start, length] = katakanaRun(question);
                const QString turned = QString(question).replace(start, length, answer);
                const QString reading = hiraganaOf(question.mid(start, length));
                const double y = rowY(layout, k);
                EXPECT_EQ(utf8(readback::lineAt(words, sheetPage, 19 * kA4, y * kA4, 110 * kA4).value_or("(none)")),
                          utf8(withoutBlanks(turned)))
                    << "question " << k;
                std::optional<QString> printedAnswer;
                if (layout == 1) {
                    printedAnswer = readback::lineAt(words, sheetPage + 1, 120 * kA4, y * kA4, 160 * kA4);
                } else {
                    const double x = 15 + 30 * ((k - 1) % 5);
                    printedAnswer =
                        readback::lineAt(words, sheetPage, x * kA4, (k <= 5 ? 220 : 225) * kA4, (x + 30) * kA4);
                }
                // pdftotext may run neighbouring strip answers into one word; ours comes first.
                EXPECT_TRUE(printedAnswer.value_or("(none)").startsWith(reading))
                    << "answer " << k << ": " << utf8(printedAnswer.value_or("(none)")) << ", not " << utf8(reading);
            }
        }
    }
}

namespace {

struct CharCell {
    QChar c;
    QRectF mm;
};

// Each character of page 1 with its cell, as mutool reads the PDF.
std::vector<CharCell> characterCells(const QString& pdf)
{
    QProcess mutool;
    mutool.start(QStringLiteral("mutool"), {"draw", "-F", "stext", "-o", "-", pdf, "1"});
    EXPECT_TRUE(mutool.waitForFinished(60000));
    QXmlStreamReader xml(mutool.readAllStandardOutput());
    std::vector<CharCell> cells;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("char"))
            continue;
        const QStringList quad = xml.attributes().value("quad").toString().split(u' ');
        const QString c = xml.attributes().value("c").toString();
        if (quad.size() != 8 || c.size() != 1)
            continue;
        const QPointF topLeft(quad[0].toDouble() * kMmPerPoint, quad[1].toDouble() * kMmPerPoint);
        const QPointF bottomRight(quad[6].toDouble() * kMmPerPoint, quad[7].toDouble() * kMmPerPoint);
        cells.push_back({c[0], QRectF(topLeft, bottomRight)});
    }
    return cells;
}

// The cells of the printed line whose cells start at y, left to right.
std::vector<CharCell> lineCells(const std::vector<CharCell>& all, double y, double xFrom, double xTo)
{
    std::vector<CharCell> line;
    for (const CharCell& cell : all) {
        if (std::abs(cell.mm.top() - y) < 0.5 && cell.mm.left() >= xFrom - 0.5 && cell.mm.left() < xTo)
            line.push_back(cell);
    }
    std::sort(line.begin(), line.end(), [](const CharCell& a, const CharCell& b) { return a.mm.left() < b.mm.left(); });
    return line;
}

}  // namespace

// On the right of a vertical line lies the sheet's top as the printer holds
// it: the sideline is in the band just above the cells, along exactly the
// target's cells; nothing else of a question has ink there, and a question
// that could not be turned has none.
TEST(ReadingPrint, TheSidelineLiesBesideTheTargetsCharactersAndNowhereElse)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QStringList lines = {QStringLiteral("３年　漢字テスト①"), QStringLiteral("（　）組　（　）番"),
                         QStringLiteral("カタカナの　ところを　漢字で　書きましょう。")};
    const QStringList questions = {QStringLiteral("あさから　ユウヒまで　あそぶ。"), QStringLiteral("山に　のぼる。"),
                                   QStringLiteral("ミズを　のむ。"), QStringLiteral("まちの　シンブン。")};
    const QStringList answers = {QStringLiteral("夕日"), QStringLiteral("山"), QStringLiteral("水"),
                                 QStringLiteral("新聞")};
    for (int k = 0; k < 10; ++k)
        lines << questions.value(k);
    for (int k = 0; k < 10; ++k)
        lines << answers.value(k);
    const QString sheet = writeSheet(work.path(), QStringLiteral("sheet.txt"), lines);
    // Where each turned question's target stands: start and length.
    const std::vector<std::pair<int, int>> targets = {{5, 2}, {-1, 0}, {0, 1}, {4, 2}};

    for (const int layout : {1, 2}) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        const QString pdf = QDir(work.path()).filePath(QStringLiteral("sideline%1.pdf").arg(layout));
        const Outcome run =
            runCli({"--print", "--reading", "--no-answers", "--pdf", pdf, "--layout", QString::number(layout), sheet});
        ASSERT_EQ(run.exitCode, 0) << utf8(run.err);
        const std::vector<CharCell> cells = characterCells(pdf);
        const readback::Raster raster = readback::rasterize(pdf, 1, 600, QRectF(0, 40, 150, 200));
        for (int k = 1; k <= int(questions.size()); ++k) {
            SCOPED_TRACE("question " + std::to_string(k));
            const std::vector<CharCell> line = lineCells(cells, rowY(layout, k) * kA4, 19 * kA4, 110 * kA4);
            ASSERT_FALSE(line.empty());
            const double top = line.front().mm.top();
            // The band beside the cells, up to a third of an em from them.
            const double em = line.front().mm.height();
            const auto band = [&](double x0, double x1) { return QRectF(x0, top - em / 3, x1 - x0, em / 3 - 0.05); };
            const auto [start, length] = targets[k - 1];
            if (start < 0) {
                EXPECT_TRUE(readback::inkBox(raster, band(line.front().mm.left(), line.back().mm.right())).isEmpty());
                continue;
            }
            ASSERT_GE(int(line.size()), start + length);
            const double x0 = line[start].mm.left();
            const double x1 = line[start + length - 1].mm.right();
            const QRectF ink = readback::inkBox(raster, band(x0, x1));
            ASSERT_FALSE(ink.isEmpty()) << "no sideline";
            EXPECT_GT(ink.width(), 0.8 * (x1 - x0)) << "the sideline runs along the target's cells";
            const double slack = 0.2;  // the pen's width and the raster's pixel
            EXPECT_TRUE(readback::inkBox(raster, band(line.front().mm.left(), x0 - slack)).isEmpty());
            EXPECT_TRUE(readback::inkBox(raster, band(x1 + slack, line.back().mm.right() + em)).isEmpty());
        }
    }
}

// A question that cannot be turned prints as in the writing test, and the
// run says which; the other questions turn.
TEST(ReadingPrint, AQuestionThatCannotBeTurnedIsNamedAndPrintsAsWritten)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QStringList lines = {QStringLiteral("３年　漢字テスト①"), QStringLiteral("（　）組　（　）番"),
                         QStringLiteral("カタカナの　ところを　漢字で　書きましょう。"),
                         QStringLiteral("ミズを　のむ。"), QStringLiteral("山に　のぼる。")};
    for (int k = 3; k <= 10; ++k)
        lines << QStringLiteral("ウミで　およぐ。");
    lines << QStringLiteral("水") << QStringLiteral("山");
    for (int k = 3; k <= 10; ++k)
        lines << QStringLiteral("海");
    const QString sheet = writeSheet(work.path(), QStringLiteral("sheet.txt"), lines);
    const QString pdf = QDir(work.path()).filePath(QStringLiteral("out.pdf"));

    const Outcome run = runCli({"--print", "--reading", "--pdf", pdf, sheet});
    ASSERT_EQ(run.exitCode, 0) << utf8(run.err);
    EXPECT_EQ(
        utf8(run.err),
        utf8(QStringLiteral("sheetwork: %1: 問題2は読みのテストにできません：カタカナがありません。\n").arg(sheet)));
    const auto words = readback::words(pdf);
    EXPECT_EQ(utf8(readback::lineAt(words, 1, 19 * kA4, 48 * kA4, 110 * kA4).value_or("(none)")), "水をのむ。");
    EXPECT_EQ(utf8(readback::lineAt(words, 1, 19 * kA4, 67 * kA4, 110 * kA4).value_or("(none)")), "山にのぼる。");
    EXPECT_EQ(utf8(readback::lineAt(words, 2, 120 * kA4, 48 * kA4, 160 * kA4).value_or("(none)")), "みず");
    EXPECT_EQ(utf8(readback::lineAt(words, 2, 120 * kA4, 67 * kA4, 160 * kA4).value_or("(none)")), "山");
}

// Without MeCab's dictionary the reading test says so and prints nothing;
// the writing test prints as ever.
TEST(ReadingPrint, WithoutTheDictionaryTheReadingTestSaysSoAndTheWritingTestPrints)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString rc = QDir(work.path()).filePath(QStringLiteral("mecabrc"));
    ASSERT_TRUE(kit_test::writeBytes(rc, "dicdir = " + QDir(work.path()).filePath("none").toUtf8() + "\n"));
    const QList<QPair<QString, QString>> noDictionary = {{"MECABRC", rc}, {"HOME", work.path()}};
    const QString sheet = QDir(work.path()).filePath(QStringLiteral("01.txt"));
    ASSERT_TRUE(kit_test::writeBytes(sheet, kit_test::readBytes(kit_test::sampleSheetPath(3, 1))));
    const QString pdf = QDir(work.path()).filePath(QStringLiteral("out.pdf"));

    const Outcome reading = runCli({"--print", "--reading", "--pdf", pdf, sheet}, noDictionary);
    EXPECT_EQ(reading.exitCode, 1);
    EXPECT_TRUE(reading.err.contains(readings::kDictionaryMissing)) << utf8(reading.err);
    EXPECT_FALSE(QFileInfo::exists(pdf));

    const Outcome writing = runCli({"--print", "--pdf", pdf, sheet}, noDictionary);
    EXPECT_EQ(writing.exitCode, 0) << utf8(writing.err);
    EXPECT_TRUE(QFileInfo::exists(pdf));
}
