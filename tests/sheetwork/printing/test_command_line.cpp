// sheetwork --print as a process, the way a shell runs it: no display, no
// QT_QPA_PLATFORM, messages on stderr.

#include "../../../sheetwork/printing/print_command.h"
#include "../layouts/sheet_fixture.h"
#include "pdf_reading.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

struct Outcome {
    int exitCode;
    QString out, err;
};

Outcome runCli(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SHEETWORK_PRINT_CLI), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

int pageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(pdf_reading::run("pdfinfo", {pdf}));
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

    const Outcome run = runCli({"--print", "--pdf", pdf, "--paper", "B5", "--red",
                                first.path() + "/one.dat", second.path() + "/two.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(pageCount(pdf), 4);  // layout 1 with answers: two sheets per file

    const auto words = pdf_reading::words(pdf);
    auto titleOnPage = [&](int page) {
        return pdf_reading::lineAt(words, page, 18, 17, 79).value_or(QString());  // B5: base values
    };
    EXPECT_EQ(titleOnPage(1), "一まいめ");
    EXPECT_EQ(titleOnPage(2), "一まいめ");
    EXPECT_EQ(titleOnPage(3), "二まいめ");
    EXPECT_EQ(titleOnPage(4), "二まいめ");
    // Each file was loaded in its own folder, as a click would.
    EXPECT_TRUE(QFileInfo::exists(first.bufferPath()));
    EXPECT_TRUE(QFileInfo::exists(second.bufferPath()));

    const Outcome layout2 = runCli({"--print", "--pdf", pdf, "--layout", "2", "--no-answers",
                                    first.path() + "/one.dat", second.path() + "/two.txt"});
    ASSERT_EQ(layout2.exitCode, 0) << layout2.err.toStdString();
    EXPECT_EQ(pageCount(pdf), 2);
}

TEST(CommandLine, AnyFailureWritesNoPdfAndSaysWhyInJapanese)
{
    sheet_fixture::DataFolder folder;
    folder.writeDataFile("good.dat", sheet_fixture::sampleSheet());
    folder.writeDataFile("short.dat", sheet_fixture::sampleSheet().mid(0, 20));
    const QString pdf = folder.path() + "/out.pdf";

    struct Case {
        const char* what;
        QStringList arguments;
    };
    const Case cases[] = {
        {"missing file", {"--print", "--pdf", pdf, folder.path() + "/good.dat", folder.path() + "/missing.dat"}},
        // Answers 1 to 7 and the empty 8th fit the buffer; the 9th does not.
        {"short file", {"--print", "--pdf", pdf, "--layout", "2", folder.path() + "/good.dat",
                        folder.path() + "/short.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = runCli(c.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(printing::kPrintFailedMessage)) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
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
    };
    for (const Case& c : cases) {
        const Outcome run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.messagePart)) << run.err.toStdString();
    }

    const Outcome help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--print", "--pdf", "--paper", "--layout", "--no-answers", "--red", "--face", "--shuffle"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    EXPECT_TRUE(help.out.contains("使い方"));
}

TEST(CommandLine, FaceAndShuffle)
{
    sheet_fixture::DataFolder folder;
    const QStringList sheet = sheet_fixture::sampleSheet();
    folder.writeDataFile("good.dat", sheet);
    const QString pdf = folder.path() + "/out.pdf";

    const Outcome run = runCli({"--print", "--pdf", pdf, "--layout", "2", "--face", "@BIZ UD明朝", "--shuffle",
                                folder.path() + "/good.dat"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(pdf_reading::run("pdffonts", {pdf}).contains("BIZUDMincho"));

    // After the shuffle each answer still stands in the strip position of its
    // question's row: question "問題k…" pairs with "答k".
    const auto words = pdf_reading::words(pdf);
    const double f = 1.17;
    const double stripX[] = {15, 45, 75, 105, 135};
    for (int k = 1; k <= 10; ++k) {
        const auto question = pdf_reading::lineAt(words, 1, 19 * f, (48 + 16 * (k - 1)) * f, 110 * f);
        const auto answer =
            pdf_reading::lineAt(words, 1, stripX[(k - 1) % 5] * f, (k <= 5 ? 220 : 225) * f,
                                (stripX[(k - 1) % 5] + 30) * f);
        ASSERT_TRUE(question && answer) << k;
        const QString number = question->mid(2).section(QChar(u'［'), 0, 0);
        // pdftotext may run neighbouring answers into one word; the first is ours.
        const QString firstAnswer = QRegularExpression("^答[0-9]+").match(*answer).captured();
        EXPECT_EQ(firstAnswer.toStdString(), ("答" + number).toStdString()) << question->toStdString();
    }
}
