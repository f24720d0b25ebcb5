#include "launch.h"

#include <QFileInfo>

namespace menupad {

namespace {

QString workbookPath(const QString& programFolder, const CatalogueEntry& entry, const char* extension)
{
    // The separator is always inserted; "//" at the root is still a valid path.
    return programFolder + QLatin1Char('/') + entry.workbookStem() + QLatin1String(extension);
}

void showApplication(const platform::AutomationObjectPtr& application)
{
    platform::objectIn(application->getProperty(QStringLiteral("Application")))
        ->setProperty(QStringLiteral("Visible"), true);
}

void openWorkbook(const platform::AutomationObjectPtr& application, const QString& path)
{
    platform::AutomationObjectPtr workbooks =
        platform::objectIn(platform::objectIn(application->getProperty(QStringLiteral("Application")))
                               ->getProperty(QStringLiteral("Workbooks")));
    workbooks->call(QStringLiteral("Open"), {{QStringLiteral("FileName"), path}});
}

// The failure path: quit, then the message. A quit that fails (the
// application already gone) must not hide the message from the teacher.
void failLaunch(const platform::AutomationObjectPtr& application, LaunchHost& host)
{
    try {
        application->call(QStringLiteral("quit"));
    } catch (const platform::AutomationError&) {
        // nothing more to end; the message below still tells what happened
    }
    host.showMissingWorkbookMessage();
}

}  // namespace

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
                            const platform::AutomationRegistry& registry, LaunchHost& host)
{
    platform::AutomationObjectPtr application;
    try {
        application = registry.create(kSpreadsheetApplicationId);
    } catch (const platform::AutomationError&) {
        host.showApplicationNotFoundMessage();
        return LaunchResult::ApplicationNotFound;
    }
    try {
        const QString path = chooseWorkbookPath(programFolder, entry);
        showApplication(application);
        openWorkbook(application, path);
        if (host.minimiseOption() == 1)
            host.minimiseMenuWindow();
    } catch (const std::exception&) {
        failLaunch(application, host);
        return LaunchResult::WorkbookFailed;
    }
    // Leaving releases the application and everything reached through it;
    // the workbook stays open in the teacher's hands.
    return LaunchResult::Opened;
}

}  // namespace menupad
