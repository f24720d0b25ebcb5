// menupad: a menu of 36 buttons, each opening a teaching workbook from the
// program's folder in the spreadsheet application.

#include "app_font.h"
#include "menu_window.h"
#include "messages.h"
#include "platform/single_instance/single_instance.h"
#include "platform/spreadsheet/calc_module.h"
#include "settings_file.h"
#include "teacher_kit.h"
#include "termination_signals.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace {

// The message of a second start. MENUPAD_INSTANCE_MESSAGE=stderr writes it to
// stderr instead of a box, so an automated check of a second start does not
// wait for a click.
void tellAlreadyRunning()
{
    if (qgetenv("MENUPAD_INSTANCE_MESSAGE") == "stderr") {
        const QByteArray text = menupad::kAlreadyRunningMessage.toUtf8() + '\n';
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
        return;
    }
    menupad::showMessage(nullptr, menupad::kAlreadyRunningMessage);
}

void loadJapaneseStockTexts(QApplication& app, QTranslator& translator)
{
    if (translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);
}

}  // namespace

int main(int argc, char* argv[])
{
    // First of all, so a signal that comes early still ends the program
    // without touching the settings file.
    menupad::TerminationSignals::installHandlers();
    // The office may close its end of the pipe to the back end at any moment
    // (the teacher quits it, or it hands over to an office already running):
    // a write to a closed pipe must come back as an error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    // Before Qt reads it: no English warning about XDG_RUNTIME_DIR, and no
    // runtime folder another user could have made first.
    platform::providePrivateRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("menupad"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/menupad/menupad.svg")));
    menupad::installApplicationFont();
    QTranslator translator;
    loadJapaneseStockTexts(app, translator);

    // The handlers above catch the signals, so something must act on them
    // from the start: a second start's message must not keep a logout or a
    // shutdown waiting for a click. exit(), not quit(): no exec() runs yet,
    // only the message box's own loop.
    menupad::TerminationSignals signalWatch;
    const QMetaObject::Connection endBeforeWindow = QObject::connect(
        &signalWatch, &menupad::TerminationSignals::terminationRequested, &app, [] { QCoreApplication::exit(0); });

    const auto instance = platform::SingleInstanceLock::acquire(QStringLiteral("menupad"));
    if (!instance) {
        tellAlreadyRunning();
        return 0;
    }

    const menupad::ProgramFolder folder =
        menupad::chooseProgramFolder(QCoreApplication::applicationDirPath(), QDir::homePath());
    if (!folder.problem.isEmpty())
        menupad::showMessage(nullptr, folder.problem);
    const QString& programFolder = folder.path;
    const int option = menupad::readMinimiseOption(menupad::settingsFilePath(programFolder));

    // Without the module (or the office's libraries) the window still
    // shows, and a click says the office is missing.
    const auto loaded =
        platform::loadCalcServer({QCoreApplication::applicationDirPath(), QStringLiteral(MENUPAD_MODULE_DIR)});
    const std::shared_ptr<platform::SpreadsheetServer> server =
        loaded.ok() ? loaded.value() : platform::unavailableServer(loaded.error());

    menupad::MenuWindow window(programFolder, *server);
    window.setMinimiseOption(option);

    QObject::disconnect(endBeforeWindow);
    QObject::connect(&signalWatch, &menupad::TerminationSignals::terminationRequested, &window,
                     &menupad::MenuWindow::endWithoutSaving);
    // The session is ending: the window goes with it and writes nothing.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &menupad::MenuWindow::markSessionEnding,
                     Qt::DirectConnection);

    window.showCentred();
    const int status = QApplication::exec();
    // An office started ahead for a click that never came is not left
    // running unseen; an office that does not answer at once is left as it is.
    auto ended = std::async(std::launch::async, [&server] { server->endUnusedPrepared(); });
    const bool endedInTime = ended.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    // A launch or an office start still waiting for the office must not hold
    // the end up; there is nothing left to save at this point.
    if (!endedInTime || window.isLaunching() || window.isPreparing())
        std::_Exit(status);
    return status;
}
