// Opens the help as the help command does, then ends the program while the
// browser opener still runs: a teacher who closes sheetwork with the help
// still open. The test runs it as its own process and looks at how it ends.

#include "platform/help_viewer/qt_help_viewer.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::QtHelpViewer viewer;
    viewer.open(nullptr, QStringLiteral("sheetwork.chm"), 0, 0);
    QTimer::singleShot(300, &app, &QCoreApplication::quit);
    return app.exec();
}
