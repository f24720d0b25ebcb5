// sheetwork: prints kanji test sheets.
//
// Order of start-up: command-line printing (--print, --help) is served
// first, before any window and without the instance check, so a batch can
// print while a teacher has the window open; it needs no display. A run to a
// PDF file is served by this program's own code alone; the window and the
// printers come from the window module (window_module.h), loaded only for them.

#include "window_module.h"

#include "sheetwork/printing/command_line.h"

#include <QStringList>

#include <cstdio>

namespace {

constexpr int kExitNoWindow = 1;

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

platform::Result<sheetwork_app::WindowModule, QString> loadWindowModule()
{
    return sheetwork_app::WindowModule::load({sheetwork_app::programFolder(), QStringLiteral(SHEETWORK_MODULE_DIR)});
}

platform::Result<std::unique_ptr<printing::Printers>, QString> loadPrinters()
{
    const platform::Result<sheetwork_app::WindowModule, QString> module = loadWindowModule();
    if (!module.ok())
        return QStringLiteral("印刷の部品を読み込めません（%1）。sheetwork をインストールし直して下さい。"
                              "PDF ファイルに印刷するには --pdf を付けて下さい（sheetwork --print --pdf 出力.pdf "
                              "ファイル...）。")
            .arg(module.error());
    return module.value().printers();
}

void tellNoWindow(const QString& why)
{
    const QByteArray text =
        QStringLiteral("sheetwork: 画面の部品を読み込めません（%1）。sheetwork をインストールし直して下さい。\n")
            .arg(why)
            .toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = argumentsOf(argc, argv);
    if (printing::isCommandLineRequest(arguments))
        return printing::runCommandLine(arguments, loadPrinters);

    const platform::Result<sheetwork_app::WindowModule, QString> module = loadWindowModule();
    if (!module.ok()) {
        tellNoWindow(module.error());
        return kExitNoWindow;
    }
    return module.value().runWindow(argc, argv);
}
