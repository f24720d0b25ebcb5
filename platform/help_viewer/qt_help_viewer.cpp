#include "qt_help_viewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace platform {

namespace {

const QStringList kChmViewers = {QStringLiteral("xchm"), QStringLiteral("kchmviewer")};

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

void tellNoHelp(QWidget* caller)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("sheetwork"), kNoHelpMessage, QMessageBox::Ok, caller);
    box.exec();
}

// What no outside viewer could show: our own window, else the message.
// fallbackPage is the shipped page, or the built-in copy without one.
void showOwnHelpOrTell(QWidget* caller, const QString& fallbackPage)
{
    if (fallbackPage.isEmpty() || !showHelpWindow(caller, fallbackPage))
        tellNoHelp(caller);
}

// xdg-open, started without a shell, tells by its exit status whether it
// found a browser (it ends with 3 or 4 when none is there); it is watched
// without waiting, so the window never freezes while a browser runs.
// Without xdg-open, the desktop's own opener through QDesktopServices.
bool openInBrowser(QWidget* caller, const QString& page, const QString& xdgOpen)
{
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(xdgOpen);
    opener->setArguments({page});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    const QPointer<QWidget> window(caller);
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, window, page](int exitCode, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         // An opener that waits for its browser is killed when the program
                         // ends first; that is no missing browser, and no window can show then.
                         if (QCoreApplication::closingDown())
                             return;
                         if (status != QProcess::NormalExit || exitCode != 0)
                             showOwnHelpOrTell(window.data(), page);
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, window, page](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        showOwnHelpOrTell(window.data(), page);
    });
    opener->start();
    return true;
}

}  // namespace

bool showHelpWindow(QWidget* caller, const QString& page)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static QPointer<QTextBrowser> helpWindow;
    if (!helpWindow) {
        // A window of its own, not a child of the caller: it stays open
        // while the teacher goes on working, and ends with the program.
        helpWindow = new QTextBrowser;
        helpWindow->setObjectName(kHelpWindowName);
        helpWindow->setAttribute(Qt::WA_DeleteOnClose);
        helpWindow->setAttribute(Qt::WA_QuitOnClose, false);
        helpWindow->setOpenExternalLinks(false);
        helpWindow->resize(760, 640);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, helpWindow, &QObject::deleteLater);
    }
    const QString url =
        page.startsWith(QLatin1Char(':')) ? QStringLiteral("qrc") + page : QUrl::fromLocalFile(page).toString();
    helpWindow->setSource(QUrl(url), QTextDocument::HtmlResource);
    const QString title = helpWindow->documentTitle();
    helpWindow->setWindowTitle(title.isEmpty() ? QStringLiteral("ヘルプ") : title);
    if (caller && caller->window())
        helpWindow->setWindowIcon(caller->window()->windowIcon());
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
    return true;
}

QStringList htmlHelpFolders(const QString& programFolder)
{
    const QDir dir(programFolder);
    return {dir.filePath(QStringLiteral("help")),
            QDir::cleanPath(dir.filePath(QStringLiteral("../share/sheetwork/help")))};
}

HelpTarget chooseHelpTarget(const QString& helpFile, const QString& programFolder, const QStringList& htmlFolders,
                            const std::function<QString(const QString&)>& findExecutable)
{
    const QString chm = QDir(programFolder).filePath(helpFile);
    if (!helpFile.isEmpty() && isFile(chm)) {
        for (const QString& viewer : kChmViewers) {
            const QString program = findExecutable(viewer);
            if (!program.isEmpty())
                return {HelpTarget::Kind::ChmViewer, program, chm};
        }
    }
    for (const QString& folder : htmlFolders) {
        const QString page = QDir(folder).filePath(QStringLiteral("index.html"));
        if (isFile(page))
            return {HelpTarget::Kind::HtmlPage, {}, page};
    }
    return {};
}

void QtHelpViewer::open(QWidget* caller, const QString& helpFile, int /*command*/, int /*data*/)
{
    // Command 0 is the default topic, which is what every viewer shows first.
    const QString programFolder =
        setup_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : setup_.programFolder;
    const std::function<QString(const QString&)> findExecutable = setup_.findExecutable
        ? setup_.findExecutable
        : [](const QString& name) { return QStandardPaths::findExecutable(name); };
    const QStringList folders = htmlHelpFolders(programFolder);
    const HelpTarget target = chooseHelpTarget(helpFile, programFolder, folders, findExecutable);
    const HelpTarget shipped = chooseHelpTarget({}, programFolder, folders, [](const QString&) { return QString(); });
    const QString fallbackPage = shipped.kind == HelpTarget::Kind::HtmlPage ? shipped.file : setup_.builtInPage;
    const QString xdgOpen = findExecutable(QStringLiteral("xdg-open"));

    bool shown = false;
    switch (target.kind) {
    case HelpTarget::Kind::ChmViewer:
        shown = QProcess::startDetached(target.program, {target.file});
        if (!shown && shipped.kind == HelpTarget::Kind::HtmlPage)
            shown = openInBrowser(caller, shipped.file, xdgOpen);
        break;
    case HelpTarget::Kind::HtmlPage:
        shown = openInBrowser(caller, target.file, xdgOpen);
        break;
    case HelpTarget::Kind::Nothing:
        break;
    }
    if (!shown)
        showOwnHelpOrTell(caller, fallbackPage);
}

}  // namespace platform
