#pragma once
// The spreadsheet application as a launch drives it: show it, open a
// workbook (or bring one that is open already forward), quit one this
// program started. The names are those of the spreadsheet's own object
// model (Application.Visible, Application.Workbooks.Open FileName:=...,
// Application.Quit), so a call reads as it does in a workbook's macro; a
// misspelt one does not compile.

#include <QString>
#include <memory>
#include <stdexcept>

namespace platform {

// Why an office call failed, as far as the back end can tell.
enum class SpreadsheetFailure {
    Failed,  // the office refused, or anything not named below
    FileMissing,  // no regular file at the workbook's path
    NotAWorkbook,  // the office could not read the file as a workbook
    OfficeEnded,  // the office ended before it answered
    NoAnswer,  // the office did not answer within the call's time limit
};

// Any failure of an office call.
class SpreadsheetError : public std::runtime_error {
public:
    explicit SpreadsheetError(const QString& message, SpreadsheetFailure cause = SpreadsheetFailure::Failed);
    QString message() const;
    SpreadsheetFailure cause() const { return cause_; }

private:
    SpreadsheetFailure cause_;
};

// The application cannot be had: the office is not installed, or does not
// answer in time.
class SpreadsheetStartError : public SpreadsheetError {
public:
    using SpreadsheetError::SpreadsheetError;
};

// The arguments of Workbooks.Open, by name: Open({.FileName = path}).
struct OpenArguments {
    QString FileName;
};

class SpreadsheetWorkbooks {
public:
    virtual ~SpreadsheetWorkbooks() = default;
    // Opens the workbook, or brings it forward when it is open already.
    virtual void Open(const OpenArguments& arguments) = 0;
};

class SpreadsheetApplication {
public:
    virtual ~SpreadsheetApplication() = default;
    // Application.Visible = shown: the workbooks opened from now on are shown.
    virtual void Visible(bool shown) = 0;
    virtual SpreadsheetWorkbooks& Workbooks() = 0;
    // Ends the application when this program started it and nothing is open
    // in it; else leaves it as it is.
    virtual void quit() = 0;
};

// Where a launch gets its application: the office's back end, or a fake.
class SpreadsheetServer {
public:
    virtual ~SpreadsheetServer() = default;
    // Throws SpreadsheetStartError when there is no application to be had.
    virtual std::unique_ptr<SpreadsheetApplication> createApplication() = 0;

    // Finds or starts the application ahead of the first creation, with
    // nothing shown and nothing open, so that creation finds it running. A
    // failure is left for the creation to meet and report.
    virtual void prepare() {}
    // Ends what prepare() started when no creation has used it since and
    // nothing is open in it; an application a launch used is left alone.
    virtual void endUnusedPrepared() {}
};

// A server whose every creation fails with reason: what a program has when
// the office's back end could not be loaded.
std::shared_ptr<SpreadsheetServer> unavailableServer(const QString& reason);

}  // namespace platform
