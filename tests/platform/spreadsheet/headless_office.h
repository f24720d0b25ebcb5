#pragma once
// A LibreOffice for tests: headless, with a private profile in a temporary
// folder. The profile's folder names every process of this office, so the
// destructor can end them all and no test leaves an office behind.
// A test program that uses it runs with kit_test_office_main, the main that
// ignores SIGPIPE (see platform/spreadsheet/calc_application.h).

#include "platform/spreadsheet/calc_application.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace kit_test {

// Processes whose command line contains marker (zombies left out).
QList<qint64> processesMentioning(const QByteArray& marker);

class HeadlessOffice {
public:
    // started: run the office now and connect to it; else only prepare the
    // profile, so the code under test starts the office itself.
    explicit HeadlessOffice(bool started = true);
    ~HeadlessOffice();

    HeadlessOffice(const HeadlessOffice&) = delete;
    HeadlessOffice& operator=(const HeadlessOffice&) = delete;

    // Options that make createCalcApplication use this office's profile, headless.
    platform::CalcServerOptions serverOptions() const;

    // Local paths of the documents open in the office (connects when needed).
    QStringList openDocumentPaths();
    void closeAllDocuments();
    // Drops this test's own connection (the office keeps running).
    void disconnect();

    // Stores an empty spreadsheet as path; the extension picks the format
    // (.xls: Excel 97-2003, .xlsm: Excel 2007 with macros).
    void makeWorkbook(const QString& path);
    // As makeWorkbook, with VBA compatibility on and source as the code of
    // the workbook's own module ThisWorkbook. The office writes no workbook
    // code name into a file it made, and without one no workbook event
    // reaches the module: for .xlsm the name is put into xl/workbook.xml
    // afterwards (zip), as a workbook saved by Excel carries it.
    void makeMacroWorkbook(const QString& path, const QString& source);
    // A load argument of the open document at path, as text ("" when absent).
    QString documentArgument(const QString& path, const QString& name);
    // The local path of the document the office has in front.
    QString activeDocumentPath();
    // Whether the open document at path is read-only.
    bool documentIsReadOnly(const QString& path);

    // How many of the office's frames have their window shown.
    int shownWindowCount();
    // Whether a process of this office has the shared library named file
    // mapped (libsclo.so: Calc's core, loaded with the first spreadsheet).
    bool hasLoadedLibrary(const QByteArray& file) const;

    // True while any process of this office runs.
    bool anyProcessRuns() const;
    // Waits up to timeoutMs for all processes of this office to end.
    bool waitUntilEnded(int timeoutMs) const;

    QString profileUrl() const;

private:
    void connect();
    static void nameTheWorkbook(const QString& path);
    void killAll() const;

    QTemporaryDir profile_;
    QString pipeName_;
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

// The office program through a script that notes each start, so a test can
// count how often an office was started.
class CountedOfficeProgram {
public:
    CountedOfficeProgram();
    bool valid() const { return valid_; }
    QString script() const { return dir_.filePath(QStringLiteral("soffice")); }
    int starts() const;

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};

}  // namespace kit_test
