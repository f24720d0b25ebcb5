#pragma once
// Late-bound automation: objects reached and driven by name at call time.
// Property and method names are matched without regard to case, as the
// spreadsheet application's own automation interface does.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace platform {

class AutomationObject;
using AutomationObjectPtr = std::shared_ptr<AutomationObject>;

// A value passed to or returned from an automation call.
using AutomationValue = std::variant<std::monostate, bool, qint64, double, QString, AutomationObjectPtr>;

struct NamedArgument {
    QString name;
    AutomationValue value;
};

// Any failure of an automation call: unknown name, wrong argument, the
// server refused or went away.
class AutomationError : public std::runtime_error {
public:
    explicit AutomationError(const QString& message);
    QString message() const;
};

// The server for a programmatic identifier cannot be created: not
// installed, not registered, or not answering in time.
class AutomationCreationError : public AutomationError {
public:
    using AutomationError::AutomationError;
};

class AutomationObject {
public:
    virtual ~AutomationObject() = default;
    virtual AutomationValue getProperty(const QString& name) = 0;
    virtual void setProperty(const QString& name, const AutomationValue& value) = 0;
    virtual AutomationValue call(const QString& method, const std::vector<NamedArgument>& arguments = {}) = 0;
};

// The object held by a value; throws AutomationError when it holds none.
AutomationObjectPtr objectIn(const AutomationValue& value);

// A readable form of a value for messages and recordings: true, 12, "text", <object>.
QString describeValue(const AutomationValue& value);

// True when two automation names are the same name.
bool sameAutomationName(const QString& a, const QString& b);

// The argument of that name, or nullptr.
const NamedArgument* findArgument(const std::vector<NamedArgument>& arguments, const QString& name);

// From programmatic identifier ("Excel.Application") to the server that
// creates its objects. Identifiers are matched without regard to case.
class AutomationRegistry {
public:
    using Factory = std::function<AutomationObjectPtr()>;

    void registerServer(const QString& programmaticId, Factory factory);
    bool hasServer(const QString& programmaticId) const;

    // Throws AutomationCreationError when no server is registered, the
    // server fails to start or returns nothing.
    AutomationObjectPtr create(const QString& programmaticId) const;

private:
    std::map<QString, Factory> servers_;  // keyed by the lower-case identifier
};

}  // namespace platform
