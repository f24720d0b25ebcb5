// Creates the Calc application once, as whichever user runs it, headless
// with the office profile named on the command line, and says how it went.
// The pipe tests run it as a second user. Exit status 0: connected; 1: the
// creation failed (the reason on standard error); 2: wrong use.
#include "platform/spreadsheet/calc_application.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    std::signal(SIGPIPE, SIG_IGN);  // as menupad's main
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: calc_connect_once PROFILE-URL\n");
        return 2;
    }
    platform::CalcServerOptions options;
    options.extraArguments = {QStringLiteral("--headless"),
                              QStringLiteral("-env:UserInstallation=") + QString::fromLocal8Bit(argv[1])};
    int status = 0;
    try {
        platform::createCalcApplication(options);
        std::printf("connected\n");
    } catch (const platform::SpreadsheetError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    std::fflush(nullptr);
    // Not through the UNO runtime's exit handlers: the office stays, and its
    // bridge would crash on the way out.
    std::_Exit(status);
}
