#pragma once
// The first start of the installed program: the sample sheets of the
// package are copied into the teacher's home, ~/漢字テスト/見本, and the
// program starts there, so the first thing a teacher sees is a sheet that
// prints. Later starts, and a program that is not installed (a build tree),
// start as before.

#include <QString>

namespace sheetwork_app {

inline const QString kTestsFolderName = QStringLiteral("漢字テスト");
inline const QString kSamplesFolderName = QStringLiteral("見本");

// <prefix>/share/sheetwork/samples beside <prefix>/bin.
QString installedSamplesFolder(const QString& programDir);

struct FirstStart {
    QString startFolder;  // where to start; empty: start as before
    QString problem;  // a message for the teacher when the copy failed; empty otherwise
};

// Copies the samples on the first start of an installed program. Nothing is
// ever overwritten: once homeDir/漢字テスト/見本 exists it is left alone.
FirstStart prepareFirstStart(const QString& programDir, const QString& homeDir);

}  // namespace sheetwork_app
