/*
 * Every object handed out answers any property or method by recording the step on the shared
 * server and returning a new RecordingObject whose path is its own plus a dot and the name, so
 * each recorded step carries the chain of names that led to it. registerAs gives the registry a
 * factory that holds the server only weakly; each creation records a Create and returns a root
 * object named by the programmatic id. record appends under the mutex and throws only after
 * releasing it, so a failing step still shows in calls().
 */
#include "recording_automation.h"

#include <QStringList>

namespace platform {

namespace {

class RecordingObject : public AutomationObject {
public:
    RecordingObject(std::shared_ptr<RecordingAutomationServer> server, QString path)
        : server_(std::move(server)),
          path_(std::move(path))
    {
    }

    AutomationValue getProperty(const QString& name) override
    {
        server_->record({RecordedAutomationCall::Kind::Get, path_, name, {}});
        // The result is another recording object: a get of Workbooks on "Excel.Application"
        // records target "Excel.Application" and returns an object at
        // "Excel.Application.Workbooks".
        return AutomationObjectPtr(std::make_shared<RecordingObject>(server_, path_ + QLatin1Char('.') + name));
    }

    void setProperty(const QString& name, const AutomationValue& value) override
    {
        // The value is stored as one argument named after the property, which toString reads back
        // through arguments.front().
        server_->record({RecordedAutomationCall::Kind::Set, path_, name, {{name, value}}});
    }

    AutomationValue call(const QString& method, const std::vector<NamedArgument>& arguments) override
    {
        server_->record({RecordedAutomationCall::Kind::Call, path_, method, arguments});
        // A call's result is also an object, named path plus method, so steps chained on it keep
        // recording.
        return AutomationObjectPtr(std::make_shared<RecordingObject>(server_, path_ + QLatin1Char('.') + method));
    }

private:
    std::shared_ptr<RecordingAutomationServer> server_;
    QString path_;
};

}  // namespace

QString RecordedAutomationCall::toString() const
{
    switch (kind) {
    case Kind::Create:
        return QStringLiteral("create ") + name;
    case Kind::Get:
        return target + QStringLiteral(": get ") + name;
    case Kind::Set:
        return target + QStringLiteral(": set ") + name + QStringLiteral(" = ")
            + (arguments.empty() ? QString() : describeValue(arguments.front().value));
    case Kind::Call: {
        QStringList parts;
        for (const NamedArgument& argument : arguments)
            parts << argument.name + QStringLiteral(" = ") + describeValue(argument.value);
        return target + QStringLiteral(": call ") + name + QLatin1Char('(') + parts.join(QStringLiteral(", "))
            + QLatin1Char(')');
    }
    }
    // Reached only for a kind outside the four cases; it keeps every path returning a value.
    return {};
}

std::shared_ptr<RecordingAutomationServer> RecordingAutomationServer::make()
{
    return std::shared_ptr<RecordingAutomationServer>(new RecordingAutomationServer);
}

void RecordingAutomationServer::registerAs(AutomationRegistry& registry, const QString& programmaticId)
{
    // A weak pointer, so the registry does not keep the server alive; once the last shared pointer
    // is gone, a creation throws AutomationCreationError instead.
    std::weak_ptr<RecordingAutomationServer> weak = shared_from_this();
    registry.registerServer(programmaticId, [weak, programmaticId]() -> AutomationObjectPtr {
        auto server = weak.lock();
        if (!server)
            throw AutomationCreationError(QStringLiteral("the recording server is gone"));
        server->record({RecordedAutomationCall::Kind::Create, QString(), programmaticId, {}});
        return std::make_shared<RecordingObject>(server, programmaticId);
    });
}

void RecordingAutomationServer::failAt(const QString& name)
{
    std::lock_guard lock(mutex_);
    failingName_ = name;
}

std::vector<RecordedAutomationCall> RecordingAutomationServer::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

QStringList RecordingAutomationServer::log() const
{
    QStringList lines;
    for (const RecordedAutomationCall& call : calls())
        lines << call.toString();
    return lines;
}

void RecordingAutomationServer::record(RecordedAutomationCall call)
{
    bool fail = false;
    {
        std::lock_guard lock(mutex_);
        // Only the first matching step fails: the name is cleared under the same lock, so a later
        // step of the same name passes.
        fail = !failingName_.isEmpty() && sameAutomationName(failingName_, call.name);
        if (fail)
            failingName_.clear();
        calls_.push_back(call);
    }
    // The throw comes after the lock is released, so no mutex is held while the exception unwinds
    // through the caller.
    if (!fail)
        return;
    const QString message = QStringLiteral("told to fail at ") + call.name;
    if (call.kind == RecordedAutomationCall::Kind::Create)
        throw AutomationCreationError(message);
    throw AutomationError(message);
}

}  // namespace platform
