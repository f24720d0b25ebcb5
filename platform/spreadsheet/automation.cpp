/*
 * Holds the automation error type, helpers for automation values and names, and the registry of
 * servers. objectIn and describeValue inspect the value variant. Names are compared without regard
 * to case. The registry maps each lower-cased identifier to a factory. Registering
 * "Excel.Application" and creating "excel.application" therefore reach the same factory, and a
 * second registration under any casing replaces the first.
 */
#include "automation.h"

namespace platform {

AutomationError::AutomationError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString AutomationError::message() const
{
    // The message goes to std::string with toStdString and back with fromStdString, both UTF-8, so
    // non-ASCII text comes back unchanged.
    return QString::fromStdString(what());
}

AutomationObjectPtr objectIn(const AutomationValue& value)
{
    const auto* object = std::get_if<AutomationObjectPtr>(&value);
    // A value that holds no object and one that holds a null object are both rejected. For
    // example, 12 gives "expected an object, got 12".
    if (!object || !*object)
        throw AutomationError(QStringLiteral("expected an object, got %1").arg(describeValue(value)));
    return *object;
}

QString describeValue(const AutomationValue& value)
{
    struct Describe {
        QString operator()(std::monostate) const { return QStringLiteral("<empty>"); }
        QString operator()(bool b) const { return b ? QStringLiteral("true") : QStringLiteral("false"); }
        QString operator()(qint64 n) const { return QString::number(n); }
        QString operator()(double d) const { return QString::number(d); }
        QString operator()(const QString& s) const { return QLatin1Char('"') + s + QLatin1Char('"'); }
        QString operator()(const AutomationObjectPtr& o) const
        {
            // A null object reads as <nothing>, which keeps it apart from <empty> for a value that
            // holds nothing.
            return o ? QStringLiteral("<object>") : QStringLiteral("<nothing>");
        }
    };
    return std::visit(Describe{}, value);
}

bool sameAutomationName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const NamedArgument* findArgument(const std::vector<NamedArgument>& arguments, const QString& name)
{
    for (const NamedArgument& argument : arguments) {
        // When several arguments share a name, the first one in the list is returned.
        if (sameAutomationName(argument.name, name))
            return &argument;
    }
    return nullptr;
}

void AutomationRegistry::registerServer(const QString& programmaticId, Factory factory)
{
    servers_[programmaticId.toLower()] = std::move(factory);
}

bool AutomationRegistry::hasServer(const QString& programmaticId) const
{
    return servers_.count(programmaticId.toLower()) != 0;
}

AutomationObjectPtr AutomationRegistry::create(const QString& programmaticId) const
{
    const auto found = servers_.find(programmaticId.toLower());
    if (found == servers_.end())
        throw AutomationCreationError(QStringLiteral("no server is registered for %1").arg(programmaticId));
    // Exceptions thrown by the factory itself pass through unchanged. Only a null result is turned
    // into a creation error here.
    AutomationObjectPtr object = found->second();
    if (!object)
        throw AutomationCreationError(QStringLiteral("the server for %1 returned nothing").arg(programmaticId));
    return object;
}

}  // namespace platform
