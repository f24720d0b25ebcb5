#pragma once
// A launch host that answers with a fixed option and writes down what the
// launch asked of the window.

#include "menupad/launch.h"

#include <QStringList>

namespace kit_test {

class RecordingLaunchHost : public menupad::LaunchHost {
public:
    explicit RecordingLaunchHost(int option = 0)
        : option_(option)
    {
    }

    int minimiseOption() override
    {
        events << QStringLiteral("read option");
        return option_;
    }
    void minimiseMenuWindow() override { events << QStringLiteral("minimise"); }
    void showMissingWorkbookMessage() override { events << QStringLiteral("message: missing workbook"); }
    void showApplicationNotFoundMessage() override { events << QStringLiteral("message: application not found"); }

    bool minimised() const { return events.contains(QStringLiteral("minimise")); }

    QStringList events;

private:
    int option_;
};

}  // namespace kit_test
