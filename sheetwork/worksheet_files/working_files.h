#pragma once
// Names of the working files kept in every data folder, and the pattern of
// the worksheet data files the file lists show.

#include <QString>

namespace worksheet {

inline const QString kPrintBufferName = QStringLiteral("drill.da1");
inline const QString kScratchFileName = QStringLiteral("drill.da0");
// The lock of the working files, there only while a run holds it; hidden,
// and never matched by the file lists.
inline const QString kFolderLockName = QStringLiteral(".drill.lock");
inline const QString kDataFilePattern = QStringLiteral("*.dat;*.txt");

}  // namespace worksheet
