#pragma once
// Names of the working files kept in every data folder.

#include <QString>

namespace worksheet {

inline const QString kPrintBufferName = QStringLiteral("drill.da1");
inline const QString kScratchFileName = QStringLiteral("drill.da0");

}  // namespace worksheet
