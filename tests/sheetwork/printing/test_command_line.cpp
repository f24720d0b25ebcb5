// sheetwork --print as a process, the way a shell runs it: no display, no
// QT_QPA_PLATFORM, messages on stderr.

#include "sheetwork/printing/print_command.h"
#include "tests/support/file_bytes.h"
#include "tests/support/pdf_readback.h"
#include "tests/support/private_cups.h"
#include "tests/support/sample_sheets.h"
#include "tests/support/sheet_fixture.h"
#include "tests/support/small_disk.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "sheetwork/worksheet_files/cp932.h"

namespace {

struct Outcome {
    int exitCode;
    QString out, err;
};

// As from a plain root shell: no display, no runtime folder.
Outcome runCli(const QStringList& arguments, const QList<QPair<QString, QString>>& extra = {},
               const QString& workingFolder = {})
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("XDG_RUNTIME_DIR");
    for (const auto& [name, value] : extra)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SHEETWORK_EXECUTABLE), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

int pageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(readback::run("pdfinfo", {pdf}));
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QStringList sheetTitled(const QString& title)
{
    QStringList sheet = sheet_fixture::sampleSheet();
    sheet[0] = title;
    return sheet;
}

}  // namespace

TEST(CommandLine, EveryDocumentOfEveryFileIntoOnePdfInOrder)
{
    sheet_fixture::DataFolder first, second;
    first.writeDataFile("one.dat", sheetTitled("一まいめ"));
    second.writeDataFile("two.txt", sheetTitled("二まいめ"));
    const QString pdf = first.path() + "/out.pdf";

    const Outcome run = runCli(
        {"--print", "--pdf", pdf, "--paper", "B5", "--red", first.path() + "/one.dat", second.path() + "/two.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(pageCount(pdf), 4);  // layout 1 with answers: two sheets per file

    const auto words = readback::words(pdf);
    auto titleOnPage = [&](int page) {
        return readback::lineAt(words, page, 18, 17, 79).value_or(QString());  // B5: base values
    };
    EXPECT_EQ(titleOnPage(1), "一まいめ");
    EXPECT_EQ(titleOnPage(2), "一まいめ");
    EXPECT_EQ(titleOnPage(3), "二まいめ");
    EXPECT_EQ(titleOnPage(4), "二まいめ");
    // Each file was loaded in its own folder, as a click would.
    EXPECT_TRUE(QFileInfo::exists(first.bufferPath()));
    EXPECT_TRUE(QFileInfo::exists(second.bufferPath()));

    const Outcome layout2 = runCli({"--print", "--pdf", pdf, "--layout", "2", "--no-answers", first.path() + "/one.dat",
                                    second.path() + "/two.txt"});
    ASSERT_EQ(layout2.exitCode, 0) << layout2.err.toStdString();
    EXPECT_EQ(pageCount(pdf), 2);
}

TEST(CommandLine, AnyFailureWritesNoPdfAndSaysWhyInJapaneseOnce)
{
    sheet_fixture::DataFolder folder;
    folder.writeDataFile("good.dat", sheet_fixture::sampleSheet());
    folder.writeDataFile("short.dat", sheet_fixture::sampleSheet().mid(0, 20));
    folder.writeDataFile("tiny.dat", sheet_fixture::sampleSheet().mid(0, 10));
    const QString pdf = folder.path() + "/out.pdf";

    struct Case {
        const char* what;
        QStringList arguments;
        QString message;
    };
    const Case cases[] = {
        {"missing file",
         {"--print", "--pdf", pdf, folder.path() + "/good.dat", folder.path() + "/missing.dat"},
         "ファイル「missing.dat」が見つかりません。"},
        // Answers need 23 lines of the buffer: 20 of the file and an empty one do not do.
        {"short file",
         {"--print", "--pdf", pdf, "--layout", "2", folder.path() + "/good.dat", folder.path() + "/short.dat"},
         "「" + folder.path() + "/short.dat」は20行しかないため、印刷できません（解答も印刷するには23行が必要です）。"},
        {"short file without answers",
         {"--print", "--pdf", pdf, "--no-answers", folder.path() + "/tiny.dat"},
         "「" + folder.path() + "/tiny.dat」は10行しかないため、印刷できません（問題だけなら13行が必要です）。"},
        {"short file shuffled",
         {"--print", "--pdf", pdf, "--shuffle", folder.path() + "/short.dat"},
         "「short.dat」は20行しかないため、並べ替えできません（23行が必要です）。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "sheetwork: " + c.message + "\n");
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

// A data file on a read-only medium still prints: its working files live in
// a private temporary folder that is gone when the run ends. A run that
// succeeds writes nothing on stderr, also without XDG_RUNTIME_DIR.
TEST(CommandLine, AReadOnlyFolderPrintsThroughAPrivateFolderAndQuietly)
{
    sheet_fixture::DataFolder folder, temporary;
    const kit_test::SmallDisk cd;
    if (!cd.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString readOnly = cd.path();
    QFile data(readOnly + "/sheet.dat");
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(sheet_fixture::dataFileBytes(sheetTitled("読み取り専用")));
    data.close();
    ASSERT_TRUE(cd.makeReadOnly());

    for (const bool shuffled : {false, true}) {
        SCOPED_TRACE(shuffled ? "--shuffle" : "load");
        const QString pdf = folder.path() + "/out.pdf";
        QStringList arguments{"--print", "--pdf", pdf, "--paper", "B5"};
        if (shuffled)
            arguments << "--shuffle";
        const Outcome run = runCli(arguments << readOnly + "/sheet.dat", {{"TMPDIR", temporary.path()}});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, QString());
        const auto words = readback::words(pdf);
        EXPECT_EQ(readback::lineAt(words, 1, 18, 17, 79), QString("読み取り専用"));
        EXPECT_EQ(QDir(readOnly).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                  QStringList{"sheet.dat"});
        EXPECT_EQ(QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                  QStringList{});
    }
}

TEST(CommandLine, WrongCommandLinesAndHelp)
{
    sheet_fixture::DataFolder folder;
    folder.writeDataFile("good.dat", sheet_fixture::sampleSheet());
    const QString file = folder.path() + "/good.dat";
    struct Case {
        QStringList arguments;
        QString messagePart;
    };
    const Case cases[] = {
        {{"--print", "--paper", "C4", file}, "用紙のサイズ"},
        {{"--print", "--layout", "3", file}, "用紙枠"},
        {{"--print"}, "ファイルを指定"},
        {{"--print", "--colour", file}, "知らないオプション"},
        {{"--pdf", folder.path() + "/out.pdf", file}, "--print と一緒に"},
    };
    for (const Case& c : cases) {
        const Outcome run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.messagePart)) << run.err.toStdString();
    }

    const Outcome help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--print", "--pdf", "--paper", "--layout", "--no-answers", "--red", "--face", "--shuffle"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    EXPECT_TRUE(help.out.contains("使い方"));

    // The default face by its Windows name and by the installed family fontconfig lists.
    const QRegularExpressionMatch named =
        QRegularExpression(QStringLiteral("@ＭＳ 明朝、この計算機では @([^\\n]+) で印刷します")).match(help.out);
    ASSERT_TRUE(named.hasMatch()) << help.out.toStdString();
    const QStringList installed =
        QString::fromUtf8(readback::run("fc-list", {"--format", "%{family}\\n"})).split(QRegularExpression("[,\\n]"));
    EXPECT_TRUE(installed.contains(named.captured(1))) << named.captured(1).toStdString();
    EXPECT_TRUE(named.captured(1).contains("Mincho")) << named.captured(1).toStdString();
}

TEST(CommandLine, FaceAndShuffle)
{
    sheet_fixture::DataFolder folder;
    const QStringList sheet = sheet_fixture::sampleSheet();
    folder.writeDataFile("good.dat", sheet);
    const QString pdf = folder.path() + "/out.pdf";

    const Outcome run = runCli(
        {"--print", "--pdf", pdf, "--layout", "2", "--face", "@BIZ UD明朝", "--shuffle", folder.path() + "/good.dat"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(readback::run("pdffonts", {pdf}).contains("BIZUDMincho"));

    // After the shuffle each answer still stands in the strip position of its
    // question's row: question "問題k…" pairs with "答k".
    const auto words = readback::words(pdf);
    const double f = 1.17;
    const double stripX[] = {15, 45, 75, 105, 135};
    for (int k = 1; k <= 10; ++k) {
        const auto question = readback::lineAt(words, 1, 19 * f, (48 + 16 * (k - 1)) * f, 110 * f);
        const auto answer = readback::lineAt(words, 1, stripX[(k - 1) % 5] * f, (k <= 5 ? 220 : 225) * f,
                                             (stripX[(k - 1) % 5] + 30) * f);
        ASSERT_TRUE(question && answer) << k;
        const QString number = question->mid(2).section(QChar(u'［'), 0, 0);
        // pdftotext may run neighbouring answers into one word; the first is ours.
        const QString firstAnswer = QRegularExpression("^答[0-9]+").match(*answer).captured();
        EXPECT_EQ(firstAnswer.toStdString(), ("答" + number).toStdString()) << question->toStdString();
    }
}

// fc-list names each face in Latin and in Japanese; either prints in that
// face. A face that is not installed stops the run before anything prints.
TEST(CommandLine, FaceByAnyOfItsNamesAndAnUnknownFaceIsAnError)
{
    sheet_fixture::DataFolder folder;
    folder.writeDataFile("good.dat", sheet_fixture::sampleSheet());
    const QString pdf = folder.path() + "/out.pdf";
    for (const QString face : {"@IPAex明朝", "@IPAexMincho", "@ipaex明朝", "IPAex明朝"}) {
        SCOPED_TRACE(face.toStdString());
        QFile::remove(pdf);
        const Outcome run = runCli({"--print", "--pdf", pdf, "--face", face, folder.path() + "/good.dat"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray fonts = readback::run("pdffonts", {pdf});
        EXPECT_TRUE(fonts.contains("IPAexMincho")) << fonts.toStdString();
        EXPECT_FALSE(fonts.contains("BIZUD")) << "the default face: " << fonts.toStdString();
    }

    QFile::remove(pdf);
    const Outcome unknown = runCli({"--print", "--pdf", pdf, "--face", "@ないフォント", folder.path() + "/good.dat"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("フォント「@ないフォント」が見つかりません")) << unknown.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// Files as Windows, Linux editors and Chromebooks write them: every
// character of the heading reaches the sheet, those CP932 cannot hold (é)
// and the yen sign included; in a UTF-8 file a backslash stays one.
TEST(CommandLine, FilesInEachEncodingPrintEveryCharacter)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    QStringList asciiSheet;
    for (int n = 1; n <= 23; ++n)
        asciiSheet << QStringLiteral("line%1").arg(n);
    auto encoded = [](const QStringList& lines, auto encode) {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += encode(line) + "\r\n";
        return bytes;
    };
    auto cp932 = [](const QString& line) { return worksheet::encodeCp932(line); };
    auto utf8 = [](const QString& line) { return line.toUtf8(); };
    auto titled = [](QStringList lines, const QString& title) {
        lines[0] = title;
        return lines;
    };
    const QStringList sheet = sheet_fixture::sampleSheet();
    const struct {
        const char* name;
        QByteArray file;
        QString printedTitle;
    } cases[] = {
        {"CP932", encoded(titled(sheet, QStringLiteral("漢字テスト¥")), cp932), QStringLiteral("漢字テスト¥")},
        {"UTF-8", encoded(titled(sheet, QStringLiteral("café¥100\\")), utf8), QStringLiteral("café¥100\\")},
        {"UTF-8 with BOM", bom + encoded(titled(sheet, QStringLiteral("髙﨑テスト")), utf8),
         QStringLiteral("髙﨑テスト")},
        {"ASCII only", encoded(titled(asciiSheet, QStringLiteral("test\\1")), utf8), QStringLiteral("test¥1")},
        {"broken bytes",
         "a\x85\x40"
         "b\r\n"
             + encoded(sheet.mid(1), cp932),
         QStringLiteral("a?b")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        sheet_fixture::DataFolder folder;
        QFile file(folder.path() + "/sheet.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entry.file);
        file.close();
        const QString pdf = folder.path() + "/out.pdf";

        const Outcome run = runCli({"--print", "--pdf", pdf, "--no-answers", folder.path() + "/sheet.txt"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QString printed;
        for (const readback::Word& word : readback::words(pdf))
            if (word.page == 1)
                printed += word.text;
        EXPECT_TRUE(printed.contains(entry.printedTitle)) << printed.toStdString();
        EXPECT_FALSE(printed.contains(QChar::ReplacementCharacter));
    }
}

QByteArray sampleBytes(int grade, int number)
{
    QFile sample(kit_test::sampleSheetPath(grade, number));
    EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
    return sample.readAll();
}

// Every word of the PDF with its page, in reading order.
QStringList printedWords(const QString& pdf)
{
    QStringList words;
    for (const readback::Word& word : readback::words(pdf))
        words << QStringLiteral("%1:%2").arg(word.page).arg(word.text);
    return words;
}

// A real sheet of the bank as Notepad saves it as "Unicode", and as UTF-16BE
// with its mark: the sheet printed is the CP932 file's, word for word.
TEST(CommandLine, Utf16FilesWithAByteOrderMarkPrintAsTheCp932SheetDoes)
{
    sheet_fixture::DataFolder folder;
    const QByteArray cp932 = sampleBytes(3, 1);
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"cp932.txt", cp932},
                 {"notepad.txt", kit_test::notepadUnicode(cp932)},
                 {"big-endian.txt", kit_test::utf16BigEndianWithMark(cp932)}};
    QStringList cp932Words;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        ASSERT_TRUE(kit_test::writeBytes(folder.path() + "/" + file.name, file.bytes));
        const QString pdf = folder.path() + "/" + file.name + ".pdf";
        const Outcome run = runCli({"--print", "--pdf", pdf, folder.path() + "/" + file.name});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, QString());
        const QStringList words = printedWords(pdf);
        if (cp932Words.isEmpty()) {
            cp932Words = words;
            ASSERT_TRUE(words.join(' ').contains(QStringLiteral("漢字テスト"))) << words.join(' ').toStdString();
            continue;
        }
        EXPECT_EQ(words, cp932Words);
        // The file is left as it was; its print buffer is UTF-8 with a mark.
        EXPECT_EQ(kit_test::readBytes(folder.path() + "/" + file.name), file.bytes);
        EXPECT_TRUE(kit_test::readBytes(folder.bufferPath()).startsWith("\xEF\xBB\xBF"));
    }
}

// A real UTF-8 sheet with one damaged byte in line 5 prints as UTF-8 (its
// heading as written), says which line holds the byte, and succeeds.
TEST(CommandLine, AUtf8SheetWithADamagedBytePrintsAndNamesTheLine)
{
    sheet_fixture::DataFolder folder;
    QList<QByteArray> lines = kit_test::iconv(sampleBytes(3, 1), "CP932", "UTF-8").split('\n');
    lines[4].remove(5, 1);
    ASSERT_TRUE(kit_test::writeBytes(folder.path() + "/sheet.txt", lines.join('\n')));
    const QString pdf = folder.path() + "/out.pdf";
    const Outcome run = runCli({"--print", "--pdf", pdf, folder.path() + "/sheet.txt"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              QStringLiteral("sheetwork: 「sheet.txt」の5行目に、読めないバイトがあります。"
                             "その所は「\uFFFD」と表示されます。\n"));
    EXPECT_TRUE(printedWords(pdf).join(' ').contains(QStringLiteral("漢字テスト①")))
        << printedWords(pdf).join(' ').toStdString();
}

// A real sheet cut to 22 lines prints as it always has, answer ⑩ blank, and
// the run says so on stderr; with --no-answers there is nothing to say.
TEST(CommandLine, ASheetOf22LinesPrintsAndWarnsOfTheBlankAnswer)
{
    sheet_fixture::DataFolder folder;
    const QList<QByteArray> lines = sampleBytes(3, 1).split('\n');
    const QString file = folder.path() + "/22.txt";
    ASSERT_TRUE(kit_test::writeBytes(file, lines.mid(0, 22).join('\n') + '\n'));
    const QString pdf = folder.path() + "/out.pdf";
    for (const QString layout : {"1", "2"}) {
        const Outcome run = runCli({"--print", "--pdf", pdf, "--layout", layout, file});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "sheetwork: " + file + QStringLiteral(": 解答⑩が空です（空欄のまま印刷します）。\n"));
        EXPECT_EQ(pageCount(pdf), layout == "1" ? 2 : 1);
    }
    const Outcome quiet = runCli({"--print", "--pdf", pdf, "--no-answers", file});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, QString());
}

// Lines longer than their place print set closer, and the run says which;
// one too long even then prints all the same, named as still running over.
TEST(CommandLine, LongLinesPrintSetCloserAndTheRunSaysWhich)
{
    sheet_fixture::DataFolder folder;
    QStringList sheet = sheet_fixture::sampleSheet();
    sheet[3] = QString(30, QChar(0x6f22));  // question 1: 30 em where 21.5 fit
    sheet[13] = QString(25, QChar(0x5ddd));  // answer 1: 25 em where 9.4 fit
    folder.writeDataFile("long.txt", sheet);
    const QString file = folder.path() + "/long.txt";
    const QString pdf = folder.path() + "/out.pdf";
    const Outcome run = runCli({"--print", "--pdf", pdf, file});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "sheetwork: " + file + QStringLiteral(": 問題1を詰めて印刷します。\n") + "sheetwork: " + file
                  + QStringLiteral(": 解答1が解答の欄からはみ出します（詰めても収まりません）。\n"));
    EXPECT_TRUE(printedWords(pdf).contains("2:" + sheet[13])) << "nothing of the answer is dropped";
}

// A file whose name begins with "-" is taken for options; when such an
// argument names a file, the message says how to write it.
TEST(CommandLine, AFileNamedLikeAnOptionIsNamedWithTheWaysToWriteIt)
{
    sheet_fixture::DataFolder folder;
    folder.writeDataFile("-print.txt", sheet_fixture::sampleSheet());
    const QString pdf = folder.path() + "/out.pdf";
    const Outcome taken = runCli({"--print", "--pdf", pdf, "-print.txt"}, {}, folder.path());
    EXPECT_EQ(taken.exitCode, 2);
    EXPECT_EQ(taken.err,
              QStringLiteral("sheetwork: 「-print.txt」はファイルの名前ですか？　オプションと区別するため、"
                             "「./-print.txt」と書くか、ファイルの前に「--」を書いて下さい"
                             "（sheetwork --print -- -print.txt）。\n"));
    EXPECT_FALSE(QFileInfo::exists(pdf));

    for (const QStringList& written : {QStringList{"--", "-print.txt"}, QStringList{"./-print.txt"}}) {
        const Outcome run = runCli(QStringList{"--print", "--pdf", pdf} + written, {}, folder.path());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(pageCount(pdf), 2);
    }
    // The value of --face is no file to be taken for options.
    const Outcome faceValue = runCli({"--print", "--face", "-print.txt", "-x"}, {}, folder.path());
    EXPECT_EQ(faceValue.exitCode, 2);
    EXPECT_TRUE(faceValue.err.contains(QStringLiteral("知らないオプションです：x"))) << faceValue.err.toStdString();
}

// Printers that fail, each on a CUPS scheduler of the test's own: the cause
// is named, and nothing waits for a scheduler that does not answer.
class CommandLinePrinters : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cups.started())
            GTEST_SKIP() << "a CUPS scheduler of the test's own needs root and cupsd";
        folder.writeDataFile("sheet.dat", sheet_fixture::sampleSheet());
    }

    Outcome print(const QStringList& options, const QString& server) const
    {
        return runCli(QStringList{"--print"} + options + QStringList{file()}, {{"CUPS_SERVER", server}});
    }
    QString file() const { return folder.path() + "/sheet.dat"; }

    kit_test::PrivateCups cups;
    sheet_fixture::DataFolder folder;
};

TEST_F(CommandLinePrinters, WithoutAPrinterSaysSoAndHowToPrintToAPdf)
{
    struct Case {
        const char* what;
        QString server;
        QString cause;
    };
    const Case cases[] = {
        {"no scheduler", folder.path() + "/no-cups.sock", "（印刷サービス CUPS が動いていません）。"},
        {"a scheduler without queues", cups.server(), "（通常使うプリンターが決まっていません）。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = print({}, c.server);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.toStdString(),
                  ("sheetwork: 使えるプリンターがありません" + c.cause
                   + "PDF ファイルに印刷するには --pdf を付けて下さい"
                     "（sheetwork --print --pdf 出力.pdf ファイル...）。\n")
                      .toStdString());
        EXPECT_FALSE(QFileInfo::exists(folder.bufferPath())) << "nothing is loaded for a run that cannot print";
    }
}

// The sheet waits in a queue that is paused or whose backend is gone: the
// run did its part (exit 0), and the teacher learns where the sheet is.
TEST_F(CommandLinePrinters, AQueueThatHoldsTheSheetIsNamedWithItsCause)
{
    struct Case {
        const char* queue;
        kit_test::PrivateCups::Queue state;
        QString notice;
    };
    const Case cases[] = {
        {"kitpaused", kit_test::PrivateCups::Queue::Paused,
         "プリンター「kitpaused」は一時停止しています。印刷したシートはプリンターの待ち行列で待っています。"
         "プリンターを再開すると印刷されます。（paused by the test）"},
        {"kitgone", kit_test::PrivateCups::Queue::BackendGone,
         "プリンター「kitgone」は印刷できない状態です。印刷したシートはプリンターの待ち行列で待っています。"
         "プリンターの設定を確かめて下さい。（File \""
             + cups.backend("cups-pdf")
             + "\" not available: "
               "No such file or directory）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        ASSERT_TRUE(cups.addQueue(c.queue, c.state, true));
        const Outcome run = print({}, cups.server());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err.toStdString(), ("sheetwork: " + file() + ": " + c.notice + "\n").toStdString());
        EXPECT_EQ(cups.unfinishedJobs(c.queue), 2) << "layout 1 with answers: two documents, each a job";
    }
}

// A scheduler that takes connections and never answers (SIGSTOP): a run to
// the printer says so in seconds; a PDF run never connects to it.
TEST_F(CommandLinePrinters, AStuckSchedulerIsToldAndAPdfRunNeverAsksIt)
{
    ASSERT_TRUE(cups.addQueue("kitready", kit_test::PrivateCups::Queue::Ready, true));
    cups.freeze();
    const Outcome printer = print({}, cups.server());  // runCli waits two minutes at most
    EXPECT_EQ(printer.exitCode, 1);
    EXPECT_EQ(printer.err,
              "sheetwork: 印刷サービス (CUPS) が応答しません。しばらくしてからもう一度印刷するか、"
              "パソコンの管理者に連絡して下さい。PDF ファイルに印刷するには --pdf を付けて下さい"
              "（sheetwork --print --pdf 出力.pdf ファイル...）。\n");

    const int waiting = cups.connectionsWaiting();
    ASSERT_GT(waiting, 0) << "the run to the printer connected";
    const QString pdf = folder.path() + "/out.pdf";
    const Outcome toPdf = print({"--pdf", pdf}, cups.server());
    EXPECT_EQ(toPdf.exitCode, 0) << toPdf.err.toStdString();
    EXPECT_EQ(pageCount(pdf), 2);
    EXPECT_EQ(cups.connectionsWaiting(), waiting);
}
