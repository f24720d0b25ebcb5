#include "command_line.h"

#include "platform/print_dialog/unattended_print_dialog.h"
#include "platform/printer_page/pdf_file_page.h"
#include "platform/printer_page/printed_text.h"
#include "platform/printer_page/printer_faces.h"
#include "platform/regular_files/regular_files.h"
#include "platform/single_instance/single_instance.h"
#include "print_command.h"
#include "sheetwork/preview/sheet_warnings.h"
#include "sheetwork/readings/mecab_reader.h"
#include "sheetwork/readings/reading_test.h"
#include "sheetwork/shuffle/shuffle.h"
#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/data_folder.h"
#include "sheetwork/worksheet_files/load.h"
#include "sheetwork/worksheet_files/print_buffer.h"
#include "sheetwork/worksheet_files/working_files.h"
#include "sheetwork/worksheet_files/worksheet.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace printing {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const QString kHelpText = QStringLiteral(
    "使い方: sheetwork --print [オプション] ファイル...\n"
    "漢字テストプリントを、画面を出さずに印刷します。ファイルごとに、画面でファイルを\n"
    "クリックしたときと同じく読み込み（そのフォルダの drill.da1 を書き換えます）、印刷します。\n"
    "\n"
    "  --print               印刷します（必ず付けます）\n"
    "  --pdf 出力.pdf        プリンタではなく、このPDFファイルに全ファイルを順に印刷します\n"
    "                        （どれかが失敗したときは、PDFファイルを作りません）\n"
    "  --paper A4|A5|B5|B6   用紙のサイズ（指定しないときは A4）\n"
    "  --layout 1|2          用紙枠　1: 別紙に解答を印刷　2: 用紙左端に解答を印刷（指定しないときは 1）\n"
    "  --no-answers          解答を印刷しません\n"
    "  --red                 解答を赤で印刷します\n"
    "  --reading             読みのテストを印刷します（カタカナのところを答えの漢字にして傍線を引き、\n"
    "                        解答は読みがなです。できない問題は、書きのテストのまま印刷して知らせます）\n"
    "  --face フォント名     印刷に使うフォント（指定しないときは %1）\n"
    "                        英語名でも日本語名でも指定できます（例: @IPAexMincho、@IPAex明朝）\n"
    "  --shuffle             印刷する前に、問題をランダムに並べ替えます\n"
    "  --help                この説明を表示します\n"
    "  --                    これより後はすべてファイルです（- で始まるファイル名は、この後に書くか ./ を付けます）\n"
    "\n"
    "プリンタは、--pdf がないときは通常使うプリンタです。部数は1部、向きは縦です。\n");

// The default face by its Windows name and by the installed face it prints
// in here, which the font database knows once a GUI application exists.
QString defaultFaceText(bool fontsKnown)
{
    if (!fontsKnown)
        return platform::kDefaultVerticalFace;
    const platform::PrinterFace face = platform::resolvePrinterFace(platform::kDefaultVerticalFace);
    if (face.families.isEmpty())
        return platform::kDefaultVerticalFace;
    return QStringLiteral("%1、この計算機では %2%3 で印刷します")
        .arg(platform::kDefaultVerticalFace, face.vertical ? QStringLiteral("@") : QString(), face.families.first());
}

void writeTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void reportError(const QString& text)
{
    writeTo(stderr, QStringLiteral("sheetwork: ") + text);
}

struct Request {
    QString pdfPath;  // empty: the default printer
    PrintSettings settings;
    QString face;  // empty: the default face through the printer font rule
    bool shuffle = false;
    QStringList files;
};

struct ParseOutcome {
    std::optional<Request> request;
    bool help = false;
    QString error;
};

const QStringList kFlagOptions = {QStringLiteral("--print"),      QStringLiteral("--help"),
                                  QStringLiteral("--no-answers"), QStringLiteral("--red"),
                                  QStringLiteral("--reading"),    QStringLiteral("--shuffle")};
const QStringList kValueOptions = {QStringLiteral("--pdf"), QStringLiteral("--paper"), QStringLiteral("--layout"),
                                   QStringLiteral("--face")};

// One of the options above, alone or as "--pdf=OUT.pdf".
bool isOurOption(const QString& argument)
{
    if (kFlagOptions.contains(argument) || kValueOptions.contains(argument))
        return true;
    return std::any_of(kValueOptions.begin(), kValueOptions.end(),
                       [&argument](const QString& option) { return argument.startsWith(option + u'='); });
}

// An argument that the parser takes for options but that names an existing
// file, such as "-print.txt"; empty when there is none. The values of the
// options that take one are passed over.
QString fileTakenForOptions(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (kValueOptions.contains(argument)) {
            ++i;
            continue;
        }
        if (argument.size() > 1 && argument.startsWith(u'-') && !kFlagOptions.contains(argument)
            && QFileInfo::exists(argument))
            return argument;
    }
    return {};
}

ParseOutcome parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption print(QStringLiteral("print"));
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), {}, QStringLiteral("OUT.pdf"));
    const QCommandLineOption paper(QStringLiteral("paper"), {}, QStringLiteral("A4"));
    const QCommandLineOption layout(QStringLiteral("layout"), {}, QStringLiteral("1"));
    const QCommandLineOption noAnswers(QStringLiteral("no-answers"));
    const QCommandLineOption red(QStringLiteral("red"));
    const QCommandLineOption reading(QStringLiteral("reading"));
    const QCommandLineOption face(QStringLiteral("face"), {}, QStringLiteral("NAME"));
    const QCommandLineOption shuffleOption(QStringLiteral("shuffle"));
    parser.addOptions({print, help, pdf, paper, layout, noAnswers, red, reading, face, shuffleOption});

    ParseOutcome outcome;
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (const QString file = fileTakenForOptions(arguments); !unknown.isEmpty() && !file.isEmpty()) {
            outcome.error =
                QStringLiteral("「%1」はファイルの名前ですか？　オプションと区別するため、「./%1」と書くか、"
                               "ファイルの前に「--」を書いて下さい（sheetwork --print -- %1）。")
                    .arg(file);
            return outcome;
        }
        outcome.error = unknown.isEmpty()
            ? QStringLiteral("オプションに値がありません。--help で使い方を確かめて下さい。")
            : QStringLiteral("知らないオプションです：%1　--help で使い方を確かめて下さい。")
                  .arg(unknown.join(QStringLiteral(", ")));
        return outcome;
    }
    if (parser.isSet(help)) {
        outcome.help = true;
        return outcome;
    }
    if (!parser.isSet(print)) {
        // The window takes no options: without --print they were meant for a print.
        outcome.error = QStringLiteral("印刷のオプションは --print と一緒に指定して下さい"
                                       "（sheetwork --print [オプション] ファイル...）。"
                                       "画面で使うときは、オプションを付けずに起動して下さい。");
        return outcome;
    }

    Request request;
    request.pdfPath = parser.value(pdf);
    if (parser.isSet(pdf) && request.pdfPath.isEmpty()) {
        // An unset shell variable must not send the sheets to the printer.
        outcome.error = QStringLiteral("--pdf には出力する PDF ファイルの名前を指定して下さい。");
        return outcome;
    }
    // The options become the print settings here, and nowhere else.
    if (parser.isSet(paper)) {
        const std::optional<layouts::Paper> named = layouts::paperNamed(parser.value(paper));
        if (!named) {
            outcome.error =
                QStringLiteral("用紙のサイズは A4、A5、B5、B6 のどれかで指定して下さい：%1").arg(parser.value(paper));
            return outcome;
        }
        request.settings.paper = *named;
    }
    if (parser.isSet(layout)) {
        const QString value = parser.value(layout);
        if (value != QLatin1String("1") && value != QLatin1String("2")) {
            outcome.error = QStringLiteral("用紙枠は 1 か 2 で指定して下さい：%1").arg(value);
            return outcome;
        }
        request.settings.layout =
            value == QLatin1String("1") ? layouts::SheetLayout::AnswerSheet : layouts::SheetLayout::AnswerStrip;
    }
    request.settings.answers = !parser.isSet(noAnswers);
    request.settings.answersInRed = parser.isSet(red);
    request.settings.readingTest = parser.isSet(reading);
    request.face = parser.value(face);
    if (parser.isSet(face) && request.face.isEmpty()) {
        outcome.error = QStringLiteral("--face にはフォント名を指定して下さい。");
        return outcome;
    }
    request.shuffle = parser.isSet(shuffleOption);
    request.files = parser.positionalArguments();
    if (request.files.isEmpty()) {
        outcome.error = QStringLiteral("印刷する漢字データファイルを指定して下さい。--help で使い方を確かめて下さい。");
        return outcome;
    }
    outcome.request = std::move(request);
    return outcome;
}

// The PDF is written last, over whatever is at its path: checked before
// anything is loaded, so a wrong --pdf costs no file.
QString pdfPathProblem(const Request& request)
{
    if (request.pdfPath.isEmpty())
        return {};
    const QFileInfo pdf(request.pdfPath);
    const QString pdfPath = QDir::cleanPath(pdf.absoluteFilePath());
    for (const QString& file : request.files) {
        const QFileInfo input(file);
        if (platform::sameFile(request.pdfPath, file) || pdfPath == QDir::cleanPath(input.absoluteFilePath()))
            return QStringLiteral(
                       "--pdf に、印刷する漢字データのファイル「%1」が指定されています。別の名前を指定して下さい。")
                .arg(file);
        for (const QString& working : {worksheet::kPrintBufferName, worksheet::kScratchFileName}) {
            const QString workingPath = QDir::cleanPath(input.absolutePath() + u'/' + working);
            if (pdfPath == workingPath || platform::sameFile(request.pdfPath, workingPath))
                return QStringLiteral("--pdf に、作業用のファイル「%1」が指定されています。別の名前を指定して下さい。")
                    .arg(working);
        }
    }
    if (pdf.isSymLink())
        return QStringLiteral("--pdf の「%1」はほかのファイルへのリンクです。PDF はリンク先に書きません。")
            .arg(request.pdfPath);
    if (pdf.exists() && !pdf.isFile())
        return QStringLiteral("--pdf の「%1」は普通のファイルではないため、PDF を書けません。").arg(request.pdfPath);
    if (!pdf.absoluteDir().exists())
        return QStringLiteral("--pdf のフォルダ「%1」が見つかりません。").arg(pdf.absolutePath());
    return {};
}

// Fonts and the print system need a QGuiApplication; a run from a shell has
// none yet and may have no display.
class GuiApplicationForCommandLine {
public:
    GuiApplicationForCommandLine()
    {
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        platform::providePrivateRuntimeFolder();
        own_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    bool usable() const { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

private:
    char programName_[10] = "sheetwork";
    char* argv_[2] = {programName_, nullptr};
    int argc_ = 1;
    std::unique_ptr<QGuiApplication> own_;
};

// The font dialog of a run without a window: it answers with the face given
// by --face, so the font command sets it exactly as a teacher's choice would.
class GivenFaceFontDialog final : public platform::FontDialog {
public:
    explicit GivenFaceFontDialog(QString face)
        : face_(std::move(face))
    {
    }
    std::optional<platform::FontChoice> show(QWidget*, int, const QString&) override
    {
        platform::FontChoice choice;
        choice.faceName = face_;
        return choice;
    }

private:
    QString face_;
};

// Buffer lines the job reads: the sheet, and the answers when wanted.
int linesNeeded(const PrintSettings& settings)
{
    return settings.answers ? worksheet::kSheetShape.lineCount() : worksheet::kSheetShape.lastQuestionLine();
}

// Where each file's working files go. A folder that takes them keeps them,
// as a click in the window would; from a read-only folder (a CD, a locked
// share) they go to a private temporary folder, removed when the run ends.
class WorkingFolders {
public:
    QString forDataFolder(const QString& dataFolder)
    {
        if (worksheet::takesWorkingFiles(dataFolder))
            return dataFolder;
        if (!private_)
            private_ = std::make_unique<QTemporaryDir>();
        return private_->isValid() ? private_->path() : dataFolder;
    }

private:
    std::unique_ptr<QTemporaryDir> private_;
};

// What the files of one run share: where their working files go, and the
// text painter that measures their lines for the warnings, whose faces are
// opened once a run rather than once a file.
struct RunShared {
    WorkingFolders workingFolders;
    platform::PrintedTextPainter lineMeasure;
};

// The sheet the print job is about to print; an empty one when the buffer
// cannot be read (the print job then says why).
worksheet::ParsedSheet printBufferSheet(const QString& workingFolder)
{
    worksheet::Result<worksheet::ParsedSheet> read = worksheet::readPrintBuffer(workingFolder);
    return read.ok() ? std::move(read).value() : worksheet::ParsedSheet{};
}

QString whyNotPrinted(PrintEnd end)
{
    return end == PrintEnd::Cancelled ? QStringLiteral("印刷がキャンセルされました。")
                                      : QStringLiteral("印刷するデータが読み込まれていません。");
}

bool printFile(const QString& file, const Request& request, platform::TextStyle& printerFont,
               platform::PrinterPage& page, platform::PrintDialog& dialog, PrintSettings settings, RunShared& shared)
{
    const QFileInfo info(file);
    const QString dataFolder = info.absolutePath();
    const QString working = shared.workingFolders.forDataFolder(dataFolder);
    settings.dataFolder = working;

    // From the load to the print, no other run uses this folder's working
    // files. Without a window, waiting for another run to finish is fine;
    // the load, shuffle and print below nest in this lock.
    const auto lock = worksheet::lockWorkingFiles(working, worksheet::kFolderLockWait);
    if (!lock) {
        reportError(worksheet::describe(worksheet::folderBusy(working)));
        return false;
    }
    const worksheet::Result<worksheet::FileText> loaded =
        worksheet::loadIntoPrintBuffer(dataFolder, info.fileName(), working);
    if (!loaded.ok()) {
        reportError(worksheet::describe(loaded.error()));
        return false;
    }
    if (const QString unreadable = worksheet::describeUnreadableBytes(file, loaded.value().text); !unreadable.isEmpty())
        reportError(unreadable);
    if (request.shuffle) {
        shuffle::FileHost host(dataFolder, info.fileName(), working);
        if (const platform::Status<QString> shuffled = shuffle::runShuffle(host); !shuffled.ok()) {
            reportError(shuffled.error());
            return false;
        }
    } else {
        // The buffer holds the file's lines and one empty line.
        const int fileLines = static_cast<int>(worksheet::splitLines(loaded.value().text).size());
        if (fileLines + 1 < linesNeeded(settings)) {
            reportError(
                QStringLiteral("「%1」は%2行しかないため、印刷できません（%3行が必要です）。")
                    .arg(file)
                    .arg(fileLines)
                    .arg((settings.answers ? QStringLiteral("解答も印刷するには%1") : QStringLiteral("問題だけなら%1"))
                             .arg(linesNeeded(settings))));
            return false;
        }
    }
    // Printed all the same, as the window prints them; the teacher is told
    // what the preview would show: blank answers, lines set closer or still too long.
    for (const preview::SheetWarning& warning :
         preview::findSheetWarnings(printBufferSheet(working), settings, shared.lineMeasure)) {
        const bool blank = warning.text.endsWith(QStringLiteral("が空です"));
        reportError(QStringLiteral("%1: %2%3。")
                        .arg(file, warning.text, blank ? QStringLiteral("（空欄のまま印刷します）") : QString()));
    }
    const platform::Result<PrintEnd, QString> printed = runPrintCommand(settings, printerFont, page, dialog, nullptr);
    if (!printed.ok() || printed.value() != PrintEnd::Printed) {
        reportError(
            QStringLiteral("%1: %2").arg(file, printed.ok() ? whyNotPrinted(printed.value()) : printed.error()));
        return false;
    }
    // The job went; the exit status says so, the teacher hears where it waits.
    if (const QString waiting = page.waitingNotice(); !waiting.isEmpty())
        reportError(QStringLiteral("%1: %2").arg(file, waiting));
    return true;
}

// Without a printer nothing of the run can print: said before any file is
// loaded, with the way to a PDF file instead.
QString printerProblem(Printers& printers)
{
    const QString toPdf = QStringLiteral(
        "PDF ファイルに印刷するには --pdf を付けて下さい（sheetwork --print --pdf 出力.pdf ファイル...）。");
    switch (printers.lookUpDefault().found) {
    case platform::DefaultPrinter::Found::Printer:
        return {};
    case platform::DefaultPrinter::Found::NoPrinter:
        return QStringLiteral("使えるプリンターがありません（通常使うプリンターが決まっていません）。") + toPdf;
    case platform::DefaultPrinter::Found::NoServer:
        return QStringLiteral("使えるプリンターがありません（印刷サービス CUPS が動いていません）。") + toPdf;
    case platform::DefaultPrinter::Found::NoAnswer:
        return platform::kPrintServerSilent + toPdf;
    }
    return {};
}

// Where the run prints: the PDF file, or the default printer of the print
// system. The file is written by commit() once every file printed.
struct Destination {
    std::unique_ptr<platform::PdfFilePage> pdfFile;
    std::unique_ptr<Printers> printers;
    Printers::Opened printer;
    platform::UnattendedPrintDialog pdfDialog;  // a PDF file has its size from the start

    platform::PrinterPage& page() { return pdfFile ? *pdfFile : *printer.page; }
    platform::PrintDialog& dialog() { return pdfFile ? pdfDialog : *printer.dialog; }
};

int runRequest(const Request& request, const PrintersLoader& loadPrinters)
{
    GuiApplicationForCommandLine application;
    if (!application.usable()) {
        reportError(QStringLiteral("印刷の準備ができません（Qt のアプリケーションが GUI 用ではありません）。"));
        return kExitFailed;
    }

    // Checked here, where the font database exists: printing in another face
    // than the one asked for would go unnoticed until the sheets are out.
    if (!request.face.isEmpty() && !platform::resolvePrinterFace(request.face).found) {
        reportError(
            QStringLiteral("フォント「%1」が見つかりません。インストールされているフォントの名前を指定して下さい。")
                .arg(request.face));
        return kExitUsage;
    }

    // A run to a PDF file asks the print system nothing, and loads none of it.
    Destination destination;
    if (request.pdfPath.isEmpty()) {
        platform::Result<std::unique_ptr<Printers>, QString> loaded = loadPrinters();
        if (!loaded.ok()) {
            reportError(loaded.error());
            return kExitFailed;
        }
        destination.printers = std::move(loaded).value();
        if (const QString problem = printerProblem(*destination.printers); !problem.isEmpty()) {
            reportError(problem);
            return kExitFailed;
        }
    }

    try {
        if (destination.printers)
            destination.printer = destination.printers->openDefault();
        else
            destination.pdfFile =
                std::make_unique<platform::PdfFilePage>(request.pdfPath, layouts::pageSizeOf(request.settings.paper));
        platform::PrinterPage& page = destination.page();
        platform::PrintDialog& dialog = destination.dialog();

        PrintSettings settings = request.settings;
        platform::TextStyle printerFont;
        if (!request.face.isEmpty()) {
            GivenFaceFontDialog fontDialog(request.face);
            std::optional<platform::FontChoice> chosen = runFontCommand(printerFont, fontDialog, nullptr);
            if (!chosen) {
                reportError(QStringLiteral("フォント「%1」を設定できません。").arg(request.face));
                return kExitFailed;
            }
            settings.dialogFaceName = chosen->faceName;
        }

        // Said once, before any file is loaded.
        if (settings.readingTest && !readings::installedMecab()) {
            reportError(readings::kDictionaryMissing);
            return kExitFailed;
        }

        RunShared shared;
        for (const QString& file : request.files)
            if (!printFile(file, request, printerFont, page, dialog, settings, shared))
                return kExitFailed;  // the page goes without commit: no PDF

        if (destination.pdfFile)
            destination.pdfFile->commit();
        return kExitOk;
    } catch (const platform::PrinterPageError& error) {
        reportError(QString::fromStdString(error.what()));
        return kExitFailed;
    }
}

}  // namespace

bool isCommandLineRequest(const QStringList& arguments)
{
    const QStringList options = arguments.mid(1);
    return std::any_of(options.begin(), options.end(), isOurOption);
}

int runCommandLine(const QStringList& arguments, const PrintersLoader& loadPrinters)
{
    const ParseOutcome outcome = parse(arguments);
    if (outcome.help) {
        GuiApplicationForCommandLine application;
        writeTo(stdout, kHelpText.arg(defaultFaceText(application.usable())));
        return kExitOk;
    }
    if (!outcome.request) {
        reportError(outcome.error);
        return kExitUsage;
    }
    if (const QString problem = pdfPathProblem(*outcome.request); !problem.isEmpty()) {
        reportError(problem);
        return kExitUsage;
    }
    return runRequest(*outcome.request, loadPrinters);
}

}  // namespace printing
