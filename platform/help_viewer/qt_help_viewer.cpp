#include "qt_help_viewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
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

// xdg-open, started without a shell, tells by its exit status whether it
// found a browser (it ends with 3 or 4 when none is there); it is watched
// without waiting, so the window never freezes while a browser runs.
// Without xdg-open, the desktop's own opener through QDesktopServices.
bool openInBrowser(QWidget* caller, const QString& page)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(xdgOpen);
    opener->setArguments({page});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    const QPointer<QWidget> window(caller);
    QObject::connect(opener, &QProcess::finished, opener, [opener, window](int exitCode, QProcess::ExitStatus status) {
        opener->deleteLater();
        // An opener that waits for its browser is killed when the program
        // ends first; that is no missing browser, and no box can show then.
        if (QCoreApplication::closingDown())
            return;
        if (status != QProcess::NormalExit || exitCode != 0)
            tellNoHelp(window.data());
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, window](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        tellNoHelp(window.data());
    });
    opener->start();
    return true;
}

}  // namespace

QStringList htmlHelpFolders(const QString& programFolder)
{
    const QDir dir(programFolder);
    return {dir.filePath(QStringLiteral("help")),
            QDir::cleanPath(dir.filePath(QStringLiteral("../share/sheetwork/help")))};
}

HelpTarget chooseHelpTarget(const QString& helpFile, const QString& programFolder,
                            const QStringList& htmlFolders,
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
    // Command 0 is the default topic, which is what both viewers show first.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const HelpTarget target = chooseHelpTarget(helpFile, programFolder, htmlHelpFolders(programFolder),
                                               [](const QString& name) { return QStandardPaths::findExecutable(name); });
    bool shown = false;
    switch (target.kind) {
    case HelpTarget::Kind::ChmViewer:
        shown = QProcess::startDetached(target.program, {target.file});
        if (!shown) {
            const QStringList folders = htmlHelpFolders(programFolder);
            const HelpTarget html = chooseHelpTarget({}, programFolder, folders, [](const QString&) { return QString(); });
            shown = html.kind == HelpTarget::Kind::HtmlPage && openInBrowser(caller, html.file);
        }
        break;
    case HelpTarget::Kind::HtmlPage:
        shown = openInBrowser(caller, target.file);
        break;
    case HelpTarget::Kind::Nothing:
        break;
    }
    if (!shown)
        tellNoHelp(caller);
}

}  // namespace platform
