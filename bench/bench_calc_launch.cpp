// Time of a launch against the real LibreOffice, by phase: create (start or
// find the office and connect), show (Visible), open (load the workbook in
// its window; returns when the window is up). With its own office profile.
// Run under `xvfb-run -a` for real windows (without a display the office
// runs headless). Prints figures; never passes or fails.
//
//   bench_calc_launch            cold, fresh programs, then warm rounds
//                                (BENCH_ROUNDS, default 5)
//   bench_calc_launch --one P W  one launch of workbook W with profile URL P
#include "platform/spreadsheet/calc_application.h"
#include "platform/spreadsheet/uno_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

using namespace platform;

namespace {

struct Phases {
    double create = 0, show = 0, open = 0;
    double total() const { return create + show + open; }
};

namespace css = com::sun::star;

// A pipe of the bench's own, so it can close the workbooks between rounds:
// a teacher has a few open, not dozens.
const QString kBenchPipe = QStringLiteral("bench_calc_launch_%1").arg(QCoreApplication::applicationPid());

CalcServerOptions optionsFor(const QString& profileUrl)
{
    CalcServerOptions options;
    options.extraArguments = {QStringLiteral("-env:UserInstallation=") + profileUrl,
                              QStringLiteral("--accept=pipe,name=%1;urp;").arg(kBenchPipe)};
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        options.extraArguments << QStringLiteral("--headless");
    return options;
}

Phases launchOnce(const CalcServerOptions& options, const QString& workbook)
{
    Phases phases;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<SpreadsheetApplication> app = createCalcApplication(options);
    phases.create = clock.nsecsElapsed() / 1e9;
    clock.restart();
    app->Visible(true);
    phases.show = clock.nsecsElapsed() / 1e9;
    clock.restart();
    app->Workbooks().Open({.FileName = workbook});
    phases.open = clock.nsecsElapsed() / 1e9;
    return phases;
}

// Closes every document of the office the launches use (created and loaded
// in this process by then, so the UNO runtime is bootstrapped).
void closeAllWorkbooks()
{
    static css::uno::Reference<css::frame::XDesktop2> desktop;
    if (!desktop.is()) {
        css::uno::Reference<css::uno::XComponentContext> remote = connectToOffice(
            localUnoContext(QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR)), kBenchPipe, std::chrono::milliseconds(0));
        if (!remote.is())
            throw SpreadsheetError(QStringLiteral("the bench's office does not answer on its pipe"));
        desktop = css::frame::Desktop::create(remote);
    }
    auto components = desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        css::uno::Reference<css::util::XCloseable> closeable(components->nextElement(), css::uno::UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
    }
}

void print(const char* what, const Phases& p)
{
    std::printf("%-28s create %6.3f s  show %6.3f s  open %6.3f s  total %6.3f s\n", what, p.create, p.show, p.open,
                p.total());
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void endOfficeOf(const QString& profilePath)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (isNumber && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(profilePath.toUtf8()))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

QString copyOf(const QString& workbook, const QString& folder, int n)
{
    const QString copy = QDir(folder).filePath(QStringLiteral("九九80_%1.xls").arg(n));
    QFile::copy(workbook, copy);
    return copy;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The offices end under the bench's bridges: a write to a closed pipe must
    // come back as an error, not end the bench.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("--one")) {
        print("warm, fresh program", launchOnce(optionsFor(args[2]), args[3]));
        std::fflush(stdout);
        std::_Exit(0);  // the office keeps the workbook; nothing to tidy here
    }

    QTemporaryDir work;
    const QString profile = work.filePath(QStringLiteral("profile"));
    const QString profileUrl = QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded);
    const int rounds =
        qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 5;

    // A workbook made by the office from a small table; this also builds the
    // profile, so "cold" below is an office not running, not a first start ever.
    QFile csv(work.filePath(QStringLiteral("table.csv")));
    csv.open(QIODevice::WriteOnly);
    csv.write("1,2,3\n4,5,6\n");
    csv.close();
    QElapsedTimer firstStart;
    firstStart.start();
    QProcess::execute(QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR "/soffice"),
                      {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + profileUrl,
                       QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"), work.path(),
                       csv.fileName()});
    std::printf("first start ever (profile built, headless conversion): %.3f s\n", firstStart.nsecsElapsed() / 1e9);
    const QString workbook = work.filePath(QStringLiteral("table.xls"));
    if (!QFile::exists(workbook)) {
        std::printf("the office made no workbook\n");
        return 1;
    }

    const CalcServerOptions options = optionsFor(profileUrl);
    int n = 0;
    try {
        print("cold (office not running)", launchOnce(options, copyOf(workbook, work.path(), ++n)));
        closeAllWorkbooks();
        // A fresh program each time: the office runs, but the program has
        // no connection yet (soffice is started, hands over and ends).
        for (int i = 0; i < 3; ++i) {
            QProcess one;
            one.setProcessChannelMode(QProcess::ForwardedChannels);
            one.start(app.applicationFilePath(),
                      {QStringLiteral("--one"), profileUrl, copyOf(workbook, work.path(), ++n)});
            one.waitForFinished(120000);
            closeAllWorkbooks();
        }
        std::vector<double> totals, creates, opens;
        for (int i = 0; i < rounds; ++i) {
            const Phases p = launchOnce(options, copyOf(workbook, work.path(), ++n));
            print("warm, connection kept", p);
            closeAllWorkbooks();
            totals.push_back(p.total());
            creates.push_back(p.create);
            opens.push_back(p.open);
        }
        std::printf("warm, connection kept: median total %.3f s (create %.3f s, open %.3f s) over %d rounds\n",
                    median(totals), median(creates), median(opens), rounds);
    } catch (const SpreadsheetError& e) {
        std::printf("launch failed: %s\n", e.what());
    }
    endOfficeOf(profile);
    std::fflush(stdout);
    // Not through the UNO runtime's exit handlers: its bridge to the office
    // just ended would crash on the way out.
    std::_Exit(0);
}
