#pragma once
// The LibreOffice back end of "Excel.Application" as a module loaded at run
// time, so the program starts, and says what is missing, on a machine
// without the office or its UNO libraries.

#include "automation.h"

#include <QString>
#include <QStringList>

namespace platform {

// The module's file name and the function it exports.
inline const QString kCalcModuleFileName = QStringLiteral("menupad_calc.so");
inline constexpr char kCalcModuleEntry[] = "kit_register_calc_server";

// Loads the module from the first of folders that holds it and registers
// "Excel.Application" from it. Empty on success, else why it could not
// (no module, or the office's libraries missing); then nothing is
// registered and creating the application fails as with no office at all.
QString loadCalcServer(AutomationRegistry& registry, const QStringList& folders);

}  // namespace platform
