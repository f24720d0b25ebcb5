/*
 * A test double for menupad::LaunchHost. It returns the minimise option given at construction, and
 * it appends one string for each call to the public events list, so a test can compare the whole
 * sequence of calls a launch made with one QStringList.
 */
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
        // The read is recorded as well as answered, so a test sees whether the option was read and
        // where it came among the other calls.
        events << QStringLiteral("read option");
        return option_;
    }
    void minimiseMenuWindow() override { events << QStringLiteral("minimise"); }
    void showProblem(menupad::LaunchProblem problem) override { events << QStringLiteral("message: ") + name(problem); }

    // True once any minimise call was recorded, whatever came before or after it.
    bool minimised() const { return events.contains(QStringLiteral("minimise")); }

    QStringList events;

private:
    // Gives the words the tests match after "message: ". ApplicationNotFound leaves the switch and
    // reaches the final return, which also covers a value outside the listed ones.
    static QString name(menupad::LaunchProblem problem)
    {
        switch (problem) {
        case menupad::LaunchProblem::MissingWorkbook:
            return QStringLiteral("missing workbook");
        case menupad::LaunchProblem::UnreadableWorkbook:
            return QStringLiteral("unreadable workbook");
        case menupad::LaunchProblem::OfficeEnded:
            return QStringLiteral("office ended");
        case menupad::LaunchProblem::OfficeNotAnswering:
            return QStringLiteral("office not answering");
        case menupad::LaunchProblem::ApplicationNotFound:
            break;
        }
        return QStringLiteral("application not found");
    }

    int option_;
};

}  // namespace kit_test
