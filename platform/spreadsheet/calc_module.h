#pragma once
// The LibreOffice back end of the spreadsheet application as a module loaded
// at run time, so the program starts, and says what is missing, on a
// machine without the office or its UNO libraries.

#include "platform/result/result.h"
#include "spreadsheet.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// The module's file name and the function it exports: it makes the server
// (a new object the caller owns).
inline const QString kCalcModuleFileName = QStringLiteral("menupad_calc.so");
inline constexpr char kCalcModuleEntry[] = "kit_make_calc_server";

// The server from the module in the first of folders that holds it, or why
// there is none (no module, or the office's libraries missing); then
// unavailableServer(why) stands in, and a launch fails as with no office.
[[nodiscard]] Result<std::shared_ptr<SpreadsheetServer>, QString> loadCalcServer(const QStringList& folders);

}  // namespace platform
