#pragma once
// The launch every catalogue button runs: create the spreadsheet
// application, show it, open the entry's workbook (.xlsm when present, else
// .xls), minimise the menu when the option is 1; on failure quit the
// application and say so.

#include "catalogue.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QString>

namespace menupad {

// What the launch needs from the menu window.
class LaunchHost {
public:
    virtual ~LaunchHost() = default;
    virtual int minimiseOption() = 0;
    virtual void minimiseMenuWindow() = 0;
    virtual void showMissingWorkbookMessage() = 0;
    virtual void showApplicationNotFoundMessage() = 0;
};

enum class LaunchResult { Opened, WorkbookFailed, ApplicationNotFound };

QString preferredWorkbookPath(const QString& programFolder, const CatalogueEntry& entry);  // ... .xlsm
QString fallbackWorkbookPath(const QString& programFolder, const CatalogueEntry& entry);  // ... .xls

// The preferred path when it names a regular file (read-only counts, a
// folder does not), else the fallback path, which is not looked up.
QString chooseWorkbookPath(const QString& programFolder, const CatalogueEntry& entry);

LaunchResult launchWorkbook(const CatalogueEntry& entry, const QString& programFolder,
                            platform::SpreadsheetServer& server, LaunchHost& host);

}  // namespace menupad
