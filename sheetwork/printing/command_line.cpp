#include "command_line.h"

#include "../../platform/print_dialog/unattended_print_dialog.h"
#include "../../platform/printer_page/printer_faces.h"
#include "../../platform/printer_page/qt_printer_page.h"
#include "../shuffle/shuffle.h"
#include "../worksheet_files/load.h"
#include "print_command.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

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
    "  --face フォント名     印刷に使うフォント（指定しないときは @ＭＳ 明朝）\n"
    "                        英語名でも日本語名でも指定できます（例: @IPAexMincho、@IPAex明朝）\n"
    "  --shuffle             印刷する前に、問題をランダムに並べ替えます\n"
    "  --help                この説明を表示します\n"
    "\n"
    "プリンタは、--pdf がないときは通常使うプリンタです。部数は1部、向きは縦です。\n");

void writeTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void reportError(const QString& text) { writeTo(stderr, QStringLiteral("sheetwork: ") + text); }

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

std::optional<PaperOptions> paperFromName(const QString& name)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("A4"))
        return PaperOptions{true, false, false, false};
    if (upper == QLatin1String("A5"))
        return PaperOptions{false, true, false, false};
    if (upper == QLatin1String("B5"))
        return PaperOptions{false, false, true, false};
    if (upper == QLatin1String("B6"))
        return PaperOptions{false, false, false, true};
    return std::nullopt;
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
    const QCommandLineOption face(QStringLiteral("face"), {}, QStringLiteral("NAME"));
    const QCommandLineOption shuffleOption(QStringLiteral("shuffle"));
    parser.addOptions({print, help, pdf, paper, layout, noAnswers, red, face, shuffleOption});

    ParseOutcome outcome;
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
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

    Request request;
    request.pdfPath = parser.value(pdf);
    if (parser.isSet(paper)) {
        std::optional<PaperOptions> options = paperFromName(parser.value(paper));
        if (!options) {
            outcome.error = QStringLiteral("用紙のサイズは A4、A5、B5、B6 のどれかで指定して下さい：%1")
                                .arg(parser.value(paper));
            return outcome;
        }
        request.settings.paper = *options;
    }
    if (parser.isSet(layout)) {
        const QString value = parser.value(layout);
        if (value != QLatin1String("1") && value != QLatin1String("2")) {
            outcome.error = QStringLiteral("用紙枠は 1 か 2 で指定して下さい：%1").arg(value);
            return outcome;
        }
        request.settings.layoutIndex = value.toInt() - 1;
    }
    request.settings.check1 = parser.isSet(noAnswers) ? 0 : 1;
    request.settings.check2 = parser.isSet(red) ? 1 : 0;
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
    explicit GivenFaceFontDialog(QString face) : face_(std::move(face)) {}
    std::optional<platform::FontChoice> show(QWidget*, int) override
    {
        platform::FontChoice choice;
        choice.faceName = face_;
        return choice;
    }

private:
    QString face_;
};

// The shuffle's window, for a run without one: the folder and file of the
// data file being printed; the texts it would show go nowhere.
class CommandLineShuffleHost final : public shuffle::ShuffleHost {
public:
    CommandLineShuffleHost(QString folder, QString fileName)
        : folder_(std::move(folder)), fileName_(std::move(fileName))
    {
    }
    QString dataFolder() const override { return folder_; }
    QString selectedFileName() const override { return fileName_; }
    void setText1(const QString&) override {}
    void setText2(const QString&) override {}
    void reportShuffleFailure() override { reportError(shuffle::kMainWindowShuffleFailure); }

private:
    QString folder_;
    QString fileName_;
};

bool printFile(const QString& file, const Request& request, platform::PrinterPage& page,
               platform::PrintDialog& dialog, PrintSettings settings)
{
    const QFileInfo info(file);
    settings.dataFolder = info.absolutePath();

    const worksheet::Result<worksheet::FileText> loaded =
        worksheet::loadIntoPrintBuffer(settings.dataFolder, info.fileName());
    if (const auto* error = std::get_if<worksheet::FileError>(&loaded)) {
        reportError(worksheet::describe(*error));
        reportError(kPrintFailedMessage);
        return false;
    }
    if (request.shuffle) {
        CommandLineShuffleHost host(settings.dataFolder, info.fileName());
        if (!shuffle::runShuffle(host))
            return false;
    }
    if (!runPrintCommand(settings, page, dialog, nullptr)) {
        reportError(QStringLiteral("%1: %2").arg(file, kPrintFailedMessage));
        return false;
    }
    return true;
}

std::unique_ptr<platform::QtPrinterPage> openPage(const Request& request)
{
    if (request.pdfPath.isEmpty())
        return platform::QtPrinterPage::forPrinter();
    return platform::QtPrinterPage::forPdfFile(request.pdfPath, pageSizeFor(request.settings.paper));
}

int runRequest(const Request& request)
{
    GuiApplicationForCommandLine application;
    if (!application.usable()) {
        reportError(QStringLiteral("印刷の準備ができません（Qt のアプリケーションが GUI 用ではありません）。"));
        return kExitFailed;
    }

    // Checked here, where the font database exists: printing in another face
    // than the one asked for would go unnoticed until the sheets are out.
    if (!request.face.isEmpty() && !platform::resolvePrinterFace(request.face).found) {
        reportError(QStringLiteral("フォント「%1」が見つかりません。インストールされているフォントの名前を指定して下さい。")
                        .arg(request.face));
        return kExitUsage;
    }

    try {
        std::unique_ptr<platform::QtPrinterPage> page = openPage(request);
        platform::UnattendedPrintDialog dialog(*page);

        PrintSettings settings = request.settings;
        if (!request.face.isEmpty()) {
            GivenFaceFontDialog fontDialog(request.face);
            std::optional<platform::FontChoice> chosen = runFontCommand(*page, fontDialog, nullptr);
            if (!chosen) {
                reportError(QStringLiteral("フォント「%1」を設定できません。").arg(request.face));
                return kExitFailed;
            }
            settings.dialogFaceName = chosen->faceName;
        }

        for (const QString& file : request.files)
            if (!printFile(file, request, *page, dialog, settings))
                return kExitFailed;  // the page goes without commit: no PDF

        if (!request.pdfPath.isEmpty())
            page->commit();
        return kExitOk;
    } catch (const platform::PrinterPageError& error) {
        reportError(kPrintFailedMessage);
        reportError(QString::fromStdString(error.what()));
        return kExitFailed;
    }
}

}  // namespace

bool isCommandLineRequest(const QStringList& arguments)
{
    const QStringList options = arguments.mid(1);
    return options.contains(QStringLiteral("--print")) || options.contains(QStringLiteral("--help"));
}

int runCommandLine(const QStringList& arguments)
{
    const ParseOutcome outcome = parse(arguments);
    if (outcome.help) {
        writeTo(stdout, kHelpText);
        return kExitOk;
    }
    if (!outcome.request) {
        reportError(outcome.error);
        return kExitUsage;
    }
    return runRequest(*outcome.request);
}

}  // namespace printing
