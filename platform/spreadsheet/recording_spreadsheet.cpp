/*
 * RecordingApplication is both the application and its Workbooks, sending each step to the
 * server's record. record appends the call, then takes the earliest armed failure of that kind,
 * removes it and throws after the lock is released, so the failing step is still in calls().
 */
#include "recording_spreadsheet.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

class RecordingApplication : public SpreadsheetApplication, private SpreadsheetWorkbooks {
public:
    explicit RecordingApplication(RecordingSpreadsheetServer& server)
        : server_(server)
    {
    }

    void Visible(bool shown) override { server_.record(SpreadsheetCall::visible(shown)); }
    // Returns itself; Open is private here but callable through the SpreadsheetWorkbooks
    // reference.
    SpreadsheetWorkbooks& Workbooks() override { return *this; }
    void quit() override { server_.record(SpreadsheetCall::quit()); }

private:
    void Open(const OpenArguments& arguments) override { server_.record(SpreadsheetCall::open(arguments.FileName)); }

    // Held by reference: the server that created this application must outlive it.
    RecordingSpreadsheetServer& server_;
};

}  // namespace

QString SpreadsheetCall::toString() const
{
    switch (kind) {
    case Kind::Create:
        return QStringLiteral("create");
    case Kind::Visible:
        return QStringLiteral("Visible = ") + (shown ? QStringLiteral("true") : QStringLiteral("false"));
    case Kind::Open:
        return QStringLiteral("Workbooks.Open(FileName = \"%1\")").arg(fileName);
    case Kind::Quit:
        return QStringLiteral("quit");
    }
    return {};
}

std::unique_ptr<SpreadsheetApplication> RecordingSpreadsheetServer::createApplication()
{
    record(SpreadsheetCall::create());
    return std::make_unique<RecordingApplication>(*this);
}

void RecordingSpreadsheetServer::failAt(SpreadsheetCall::Kind kind, SpreadsheetFailure cause)
{
    std::lock_guard lock(mutex_);
    failures_.emplace_back(kind, cause);
}

std::vector<SpreadsheetCall> RecordingSpreadsheetServer::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void RecordingSpreadsheetServer::record(const SpreadsheetCall& call)
{
    std::optional<SpreadsheetFailure> cause;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        // Armed failures are used in the order given: two failAt(Open) calls fail the next two
        // Opens, each with its own cause.
        const auto armed = std::find_if(failures_.begin(), failures_.end(),
                                        [&](const auto& failure) { return failure.first == call.kind; });
        if (armed != failures_.end()) {
            cause = armed->second;
            failures_.erase(armed);
        }
    }
    if (!cause)
        return;
    const QString message = QStringLiteral("told to fail at ") + call.toString();
    // A failing Create throws SpreadsheetStartError, so createApplication reports it as a start
    // failure.
    if (call.kind == SpreadsheetCall::Kind::Create)
        throw SpreadsheetStartError(message, *cause);
    throw SpreadsheetError(message, *cause);
}

}  // namespace platform
