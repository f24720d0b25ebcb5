#pragma once
// The first start of the program: the bank of sample sheets beside it
// (share/sheetwork/samples, laid out so by the package and by the build) is
// copied into the teacher's home, ~/漢字テスト/見本, one folder per grade,
// and the program starts in its first grade, so the first thing a teacher
// sees is a list of sheets that print. Later starts of the installed program
// start in ~/漢字テスト, where the teacher's sheets lie (nothing is
// remembered between starts); a program without the bank beside it starts
// as before.

#include <QString>

namespace sheetwork_app {

inline const QString kTestsFolderName = QStringLiteral("漢字テスト");
inline const QString kSamplesFolderName = QStringLiteral("見本");
inline const QString kFirstGradeFolderName = QStringLiteral("1年");

// <prefix>/share/sheetwork/samples beside <prefix>/bin.
QString installedSamplesFolder(const QString& programDir);

struct FirstStart {
    QString startFolder;  // where to start; empty: start as before
    QString problem;  // a message for the teacher when the copy failed; empty otherwise
};

// Copies the samples on the first start of an installed program. Nothing is
// ever overwritten: once homeDir/漢字テスト/見本 exists it is left alone,
// and the start folder is homeDir/漢字テスト.
FirstStart prepareFirstStart(const QString& programDir, const QString& homeDir);

}  // namespace sheetwork_app
