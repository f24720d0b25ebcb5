#pragma once
// Real files for the reliability tests: a small tmpfs filled with dd, the
// command line as a process, and sheets whose heading tells them apart.

#include "sheetwork/shuffle/shuffle.h"
#include "sheetwork/worksheet_files/cp932.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sheet_fixture.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace reliability {

using kit_test::readBytes;
using kit_test::writeBytes;

// A 23-line sheet of about 600 bytes, as teachers write them, every line
// within its place (the runs say nothing on stderr).
inline QStringList sheetLines(const QString& heading)
{
    QStringList lines{heading, QStringLiteral("　　年　　組　　番"), QStringLiteral("名前（　　　　　　　　）")};
    for (int k = 1; k <= 10; ++k)
        lines << QStringLiteral("問題%1　山道をのぼって（ちょうじょう）へ。").arg(k);
    for (int k = 1; k <= 10; ++k)
        lines << QStringLiteral("答%1　頂上").arg(k);
    return lines;
}

inline QByteArray sheetBytes(const QString& heading)
{
    return sheet_fixture::dataFileBytes(sheetLines(heading));
}

// Every name in the folder, hidden ones (a temporary file) included.
inline QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

struct Outcome {
    bool finished;
    int exitCode;
    QString err;
};

inline Outcome runCli(const QStringList& arguments, int timeoutMs = 60000)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SHEETWORK_PRINT_CLI), arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return {finished, process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

using kit_test::SmallDisk;

// The group of the test teachers who share folders (made with useradd).
inline const QString kTeachers = QStringLiteral("kit-test-teachers");

// The text of a PDF as pdftotext gives it, blanks left out; empty when it fails.
inline QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // pdftotext may put spaces between the vertical characters.
    return QString::fromUtf8(process.readAllStandardOutput()).remove(QRegularExpression("\\s"));
}

}  // namespace reliability
