#pragma once
// An automation server for tests: every object it hands out answers any
// name, and every create, get, set and call is recorded in order with the
// object it was made on, its names and values. It can be told to fail at a
// named step.

#include "automation.h"

#include <QStringList>
#include <mutex>

namespace platform {

struct RecordedAutomationCall {
    enum class Kind { Create, Get, Set, Call };
    Kind kind;
    QString target;  // "Excel.Application", "Excel.Application.Application", ...
    QString name;  // identifier, property or method as the caller spelled it
    std::vector<NamedArgument> arguments;  // Set: one argument named after the property

    // "create Excel.Application", "Excel.Application: set Visible = true",
    // "Excel.Application.Application.Workbooks: call Open(FileName = "/x.xlsm")"
    QString toString() const;
};

class RecordingAutomationServer : public std::enable_shared_from_this<RecordingAutomationServer> {
public:
    static std::shared_ptr<RecordingAutomationServer> make();

    // Registers this server under programmaticId.
    void registerAs(AutomationRegistry& registry, const QString& programmaticId);

    // The first later step whose name matches (an identifier for create, a
    // property or method name otherwise; case ignored) is recorded, then
    // throws: AutomationCreationError for create, AutomationError else.
    void failAt(const QString& name);

    std::vector<RecordedAutomationCall> calls() const;
    QStringList log() const;  // calls() as strings

    // Used by the objects it hands out.
    void record(RecordedAutomationCall call);

private:
    RecordingAutomationServer() = default;
    mutable std::mutex mutex_;
    std::vector<RecordedAutomationCall> calls_;
    QString failingName_;
};

}  // namespace platform
