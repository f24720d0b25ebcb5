#pragma once
// The launch every catalogue button runs: create the spreadsheet
// application, show it, open the entry's workbook (.xlsm when present, else
// .xls), minimise the menu when the option is 1; on failure quit the
// application and say so.

#include "catalogue.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QString>

namespace menupad {

// What went wrong, each with its own message.
enum class LaunchProblem {
    MissingWorkbook,  // no workbook at the path, or the office refused it
    UnreadableWorkbook,  // the file is there but is no workbook the office can read
    OfficeEnded,  // the office ended during the launch
    OfficeNotAnswering,  // the office did not answer a call in time
    ApplicationNotFound,  // no office, or it did not answer when started
};

// What the launch needs from the menu window.
class LaunchHost {
public:
    virtual ~LaunchHost() = default;
    virtual int minimiseOption() = 0;
    virtual void minimiseMenuWindow() = 0;
    virtual void showProblem(LaunchProblem problem) = 0;
};

// The message the teacher reads for a problem.
QString problemMessage(LaunchProblem problem);

enum class LaunchResult { Opened, WorkbookFailed, ApplicationNotFound };

QString preferredWorkbookPath(const QString& programFolder, const CatalogueEntry& entry);  // ... .xlsm
QString fallbackWorkbookPath(const QString& programFolder, const CatalogueEntry& entry);  // ... .xls

// The preferred path when it names a regular file (read-only counts, a
// folder does not), else the fallback path, which is not looked up.
QString chooseWorkbookPath(const QString& programFolder, const CatalogueEntry& entry);

LaunchResult launchWorkbook(const CatalogueEntry& entry, const QString& programFolder,
                            platform::SpreadsheetServer& server, LaunchHost& host);

}  // namespace menupad
