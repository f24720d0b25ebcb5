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

// Any failure of an office call: the office refused, failed or went away.
class SpreadsheetError : public std::runtime_error {
public:
    explicit SpreadsheetError(const QString& message);
    QString message() const;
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
};

// A server whose every creation fails with reason: what a program has when
// the office's back end could not be loaded.
std::shared_ptr<SpreadsheetServer> unavailableServer(const QString& reason);

}  // namespace platform
