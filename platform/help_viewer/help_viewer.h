#pragma once
// The help viewer: opens a help file by bare name for a caller window.

#include <QString>

class QWidget;

namespace platform {

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // command 0 shows the file's default topic. Failures are the viewer's to
    // show; the caller uses no result.
    virtual void open(QWidget* caller, const QString& helpFile, int command, int data) = 0;
};

}  // namespace platform
