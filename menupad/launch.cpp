/*
 * Runs one workbook launch against the spreadsheet server and turns each failure into a
 * LaunchProblem shown through the host. launchWorkbook creates the application, picks the path
 * with chooseWorkbookPath, makes the application visible, opens the workbook, and minimises the
 * menu when the host's option is 1. A failure while creating the application is reported at once,
 * mapped by startProblem. Any later failure goes through failLaunch, which quits the application
 * before showing the message. problemMessage gives the text for each problem.
 */
#include "launch.h"

#include "messages.h"

#include <QFileInfo>

namespace menupad {

namespace {

// For example, folder "/p" with stem "お金の計算１/お金の計算１" and ".xlsm" gives "/p/お金の計算１/お金の計算１.xlsm".
QString workbookPath(const QString& programFolder, const CatalogueEntry& entry, const char* extension)
{
    // The separator is always inserted; "//" at the root is still a valid path.
    return programFolder + QLatin1Char('/') + entry.workbookStem() + QLatin1String(extension);
}

LaunchProblem startProblem(platform::SpreadsheetFailure cause)
{
    // Only an ended or silent office gets its own problem here. Every other cause while creating
    // the application, FileMissing and NotAWorkbook included, reads as no office found.
    switch (cause) {
    case platform::SpreadsheetFailure::OfficeEnded:
        return LaunchProblem::OfficeEnded;
    case platform::SpreadsheetFailure::NoAnswer:
        return LaunchProblem::OfficeNotAnswering;
    default:
        break;
    }
    return LaunchProblem::ApplicationNotFound;
}

LaunchProblem workbookProblem(platform::SpreadsheetFailure cause)
{
    switch (cause) {
    case platform::SpreadsheetFailure::NotAWorkbook:
        return LaunchProblem::UnreadableWorkbook;
    case platform::SpreadsheetFailure::OfficeEnded:
        return LaunchProblem::OfficeEnded;
    case platform::SpreadsheetFailure::NoAnswer:
        return LaunchProblem::OfficeNotAnswering;
    case platform::SpreadsheetFailure::FileMissing:
    case platform::SpreadsheetFailure::Failed:
        break;
    }
    // FileMissing and a general Failed both end here and are reported as a missing workbook.
    return LaunchProblem::MissingWorkbook;
}

// The failure path: quit, then the message. A quit that fails (the
// application already gone) must not hide the message from the teacher.
void failLaunch(platform::SpreadsheetApplication& application, LaunchProblem problem, LaunchHost& host)
{
    try {
        application.quit();
    } catch (const platform::SpreadsheetError&) {
        // nothing more to end; the message below still tells what happened
    }
    host.showProblem(problem);
}

}  // namespace

QString problemMessage(LaunchProblem problem)
{
    switch (problem) {
    case LaunchProblem::MissingWorkbook:
        return kMissingWorkbookMessage;
    case LaunchProblem::UnreadableWorkbook:
        return kUnreadableWorkbookMessage;
    case LaunchProblem::OfficeEnded:
        return kOfficeEndedMessage;
    case LaunchProblem::OfficeNotAnswering:
        return kOfficeNotAnsweringMessage;
    case LaunchProblem::ApplicationNotFound:
        break;
    }
    return kApplicationNotFoundMessage;
}

QString preferredWorkbookPath(const QString& programFolder, const CatalogueEntry& entry)
{
    return workbookPath(programFolder, entry, ".xlsm");
}

QString fallbackWorkbookPath(const QString& programFolder, const CatalogueEntry& entry)
{
    return workbookPath(programFolder, entry, ".xls");
}

QString chooseWorkbookPath(const QString& programFolder, const CatalogueEntry& entry)
{
    const QString preferred = preferredWorkbookPath(programFolder, entry);
    if (QFileInfo(preferred).isFile())
        return preferred;
    return fallbackWorkbookPath(programFolder, entry);
}

LaunchResult launchWorkbook(const CatalogueEntry& entry, const QString& programFolder,
                            platform::SpreadsheetServer& server, LaunchHost& host)
{
    std::unique_ptr<platform::SpreadsheetApplication> application;
    try {
        application = server.createApplication();
    } catch (const platform::SpreadsheetError& failure) {
        // No application exists yet to quit, so the problem is shown directly rather than through
        // failLaunch.
        host.showProblem(startProblem(failure.cause()));
        return LaunchResult::ApplicationNotFound;
    }
    try {
        const QString path = chooseWorkbookPath(programFolder, entry);
        application->Visible(true);
        // Visible comes before Open, so the application is already shown while the workbook opens.
        // An Open that throws anything other than SpreadsheetError is still caught below as a
        // missing workbook.
        application->Workbooks().Open({.FileName = path});
        if (host.minimiseOption() == 1)
            host.minimiseMenuWindow();
    } catch (const platform::SpreadsheetError& failure) {
        failLaunch(*application, workbookProblem(failure.cause()), host);
        return LaunchResult::WorkbookFailed;
    } catch (const std::exception&) {
        failLaunch(*application, LaunchProblem::MissingWorkbook, host);
        return LaunchResult::WorkbookFailed;
    }
    // Leaving releases the application; the workbook stays open in the
    // teacher's hands.
    return LaunchResult::Opened;
}

}  // namespace menupad
