/*
 * SpreadsheetError keeps its text in runtime_error as a std::string; unavailableServer gives a
 * server whose each creation throws SpreadsheetStartError with the reason and cause Failed.
 */
#include "spreadsheet.h"

namespace platform {

SpreadsheetError::SpreadsheetError(const QString& message, SpreadsheetFailure cause)
    : std::runtime_error(message.toStdString()),
      cause_(cause)
{
}

QString SpreadsheetError::message() const
{
    // toStdString encodes UTF-8 and fromStdString decodes it, so a Japanese message comes back
    // unchanged.
    return QString::fromStdString(what());
}

namespace {

class UnavailableServer : public SpreadsheetServer {
public:
    explicit UnavailableServer(QString reason)
        : reason_(std::move(reason))
    {
    }

    std::unique_ptr<SpreadsheetApplication> createApplication() override { throw SpreadsheetStartError(reason_); }

private:
    QString reason_;
};

}  // namespace

std::shared_ptr<SpreadsheetServer> unavailableServer(const QString& reason)
{
    return std::make_shared<UnavailableServer>(reason);
}

}  // namespace platform
