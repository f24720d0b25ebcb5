#pragma once
// A spreadsheet server for tests: every application it hands out records
// its creation and each call, in order, with the values it was given. It can
// be told to fail at chosen steps.

#include "spreadsheet.h"

#include <mutex>
#include <ostream>
#include <utility>
#include <vector>

namespace platform {

struct SpreadsheetCall {
    enum class Kind { Create, Visible, Open, Quit };
    Kind kind = Kind::Create;
    bool shown = false;  // Visible
    QString fileName;  // Open

    static SpreadsheetCall create() { return {Kind::Create, false, {}}; }
    static SpreadsheetCall visible(bool shown) { return {Kind::Visible, shown, {}}; }
    static SpreadsheetCall open(const QString& fileName) { return {Kind::Open, false, fileName}; }
    static SpreadsheetCall quit() { return {Kind::Quit, false, {}}; }

    bool operator==(const SpreadsheetCall&) const = default;

    // "create", "Visible = true", "Workbooks.Open(FileName = "/k/a.xls")", "quit"
    QString toString() const;
};

// How a test failure shows a call.
inline void PrintTo(const SpreadsheetCall& call, std::ostream* out)
{
    *out << call.toString().toStdString();
}

class RecordingSpreadsheetServer : public SpreadsheetServer {
public:
    std::unique_ptr<SpreadsheetApplication> createApplication() override;

    // The next step of this kind is recorded, then throws with cause:
    // SpreadsheetStartError for Create, SpreadsheetError else. Each call
    // arms one failure.
    void failAt(SpreadsheetCall::Kind kind, SpreadsheetFailure cause = SpreadsheetFailure::Failed);

    std::vector<SpreadsheetCall> calls() const;

    // Used by the applications it hands out.
    void record(const SpreadsheetCall& call);

private:
    mutable std::mutex mutex_;
    std::vector<SpreadsheetCall> calls_;
    std::vector<std::pair<SpreadsheetCall::Kind, SpreadsheetFailure>> failures_;
};

}  // namespace platform
