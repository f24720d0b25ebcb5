// The entries of the window module (window_module.h): the window's run,
// and the printers of command-line printing to a CUPS queue.
//
// Order of the window's start-up: the per-user instance check, before any
// window of our own; then the main window in its start state.

#include "first_start.h"
#include "platform/font_dialog/qt_font_dialog.h"
#include "platform/help_viewer/qt_help_viewer.h"
#include "platform/print_dialog/qt_print_dialog.h"
#include "platform/printer_page/qt_printer_page.h"
#include "platform/single_instance/single_instance.h"
#include "sheetwork/main_window/drill_main.h"
#include "sheetwork/main_window/pictures.h"
#include "sheetwork/printing/cups_printers.h"
#include "sheetwork/shuffle/shuffle.h"
#include "sheetwork/ui/faces.h"
#include "sheetwork/ui/messages.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace {

const QString kAlreadyRunning = QStringLiteral("すでに実行されています");
constexpr int kExitAlreadyRunning = 1;

// Qt's own buttons (Yes, No, Cancel) in Japanese.
void installJapaneseQtTranslation(QApplication& app, QTranslator& translator)
{
    if (translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);
}

// The message of a second start. SHEETWORK_INSTANCE_MESSAGE=stderr writes it
// to stderr instead of a box, so an automated check of a second start does
// not wait for a click.
void tellAlreadyRunning(sheetwork_ui::Messages& messages)
{
    if (qgetenv("SHEETWORK_INSTANCE_MESSAGE") == "stderr") {
        const QByteArray text = kAlreadyRunning.toUtf8() + '\n';
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
        return;
    }
    messages.inform(nullptr, kAlreadyRunning);
}

int runWindow(int& argc, char** argv)
{
    platform::providePrivateRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sheetwork"));
    QApplication::setDesktopFileName(QStringLiteral("sheetwork"));
    QApplication::setWindowIcon(main_window::programIcon());
    sheetwork_ui::installApplicationFont();
    QTranslator qtTranslator;
    installJapaneseQtTranslation(app, qtTranslator);

    sheetwork_ui::MessageBoxes messages;
    const std::unique_ptr<platform::SingleInstanceLock> instance =
        platform::SingleInstanceLock::acquire(QStringLiteral("sheetwork"));
    if (!instance) {
        tellAlreadyRunning(messages);
        return kExitAlreadyRunning;
    }

    const sheetwork_app::FirstStart firstStart =
        sheetwork_app::prepareFirstStart(QCoreApplication::applicationDirPath(), QDir::homePath());
    if (!firstStart.problem.isEmpty())
        messages.inform(nullptr, firstStart.problem);
    // The main window opens the current folder first.
    if (!firstStart.startFolder.isEmpty())
        QDir::setCurrent(firstStart.startFolder);

    const std::unique_ptr<platform::QtPrinterPage> printerPage = platform::QtPrinterPage::forPrinter();
    platform::QtPrintDialog printDialog(*printerPage);
    platform::QtFontDialog fontDialog;
    platform::QtHelpViewer helpViewer(
        platform::QtHelpViewer::Setup{{}, QStringLiteral(":/sheetwork/help/index.html"), {}});
    platform::TextStyle printerFont;
    sheetwork_ui::Services services{*printerPage,           printerFont, printDialog, fontDialog, helpViewer, messages,
                                    shuffle::systemRandom()};

    main_window::showMainWindow(services);
    return app.exec();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kit_sheetwork_window(int* argc, char** argv)
{
    return runWindow(*argc, argv);
}

extern "C" __attribute__((visibility("default"))) printing::Printers* kit_sheetwork_printers()
{
    return printing::cupsPrinters().release();
}
