#pragma once
// The spreadsheet application on this platform: LibreOffice Calc driven
// through UNO.
//
// The first application of a program starts soffice listening on a pipe name
// drawn at random for that start (when the user's office already runs, that
// soffice hands over to it and the running office listens on the name too);
// later applications of the program reuse the connection while the office
// answers.
//
// The program must ignore SIGPIPE in its main before it creates one
// (menupad's main does): the office may close its pipe at any moment, and a
// write to a closed pipe must come back as an error, not end the program.
// This library leaves that choice for the whole process to the program.

#include "spreadsheet.h"

#include <QStringList>
#include <chrono>

namespace platform {

struct CalcServerOptions {
    // The office's program folder (soffice, fundamentalrc).
    QString programFolder = QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR);
    // The office program to start; empty means programFolder's soffice.
    QString officeProgram;
    // Appended to the office's command line, e.g. --headless and
    // -env:UserInstallation=file:///... for a private profile.
    QStringList extraArguments;
    // How long the office may take to answer on its pipe.
    std::chrono::milliseconds answerTimeLimit{std::chrono::seconds(60)};
    // How long a workbook may take to load, and any other office call
    // (bring forward, show, quit) to answer: a frozen office must not hold
    // a launch for good.
    std::chrono::milliseconds openTimeLimit{std::chrono::seconds(120)};
    std::chrono::milliseconds callTimeLimit{std::chrono::seconds(20)};
};

// Finds (or starts) the office and connects to it. Throws
// SpreadsheetStartError when the office is missing, ends before it answers
// (the soffice started here is watched) or does not answer within the time
// limit.
std::unique_ptr<SpreadsheetApplication> createCalcApplication(const CalcServerOptions& options);

// Finds or starts the office and keeps the connection for the next
// createCalcApplication with these options; started as a launch starts it
// (--nodefault: nothing shown, no document), then loads an empty
// spreadsheet hidden and closes it, so that the first workbook finds Calc
// warm. Failures are left for the launch; a failed warm-up leaves the
// office cold, nothing more.
void prepareCalcApplication(const CalcServerOptions& options);

// Ends the office prepareCalcApplication started when no launch has used it
// and nothing is open in it.
void endUnusedCalcApplication(const CalcServerOptions& options);

// The server whose applications are createCalcApplication(options).
class CalcServer : public SpreadsheetServer {
public:
    explicit CalcServer(CalcServerOptions options = {});
    std::unique_ptr<SpreadsheetApplication> createApplication() override;
    void prepare() override;
    void endUnusedPrepared() override;

private:
    CalcServerOptions options_;
};

}  // namespace platform
