/*
 * Stands in for the help viewer in tests, keeping the arguments of each open() call in calls, in
 * call order.
 */
#pragma once
// Help viewer for tests: records every call.

#include "help_viewer.h"

#include <vector>

namespace platform {

class RecordingHelpViewer final : public HelpViewer {
public:
    struct Call {
        QWidget* caller;
        QString helpFile;
        int command;
        int data;
    };
    std::vector<Call> calls;

    void open(QWidget* caller, const QString& helpFile, int command, int data) override
    {
        calls.push_back({caller, helpFile, command, data});
    }
};

}  // namespace platform
