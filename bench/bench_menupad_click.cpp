// A click on a menupad button to the workbook's window painted on the X
// display, against the real LibreOffice with a profile of the bench's own:
// the menu window and the launch of the program, the office's own window
// polled on screen (mapped, and its pixels no longer one flat colour), not
// the launch's return. Run under `xvfb-run -a -s "-screen 0 1280x1024x24"`.
// Prints medians of BENCH_ROUNDS (default 5) with the load average; never
// passes or fails.
//
// Cases: cold without preparing (the office starts on the click, as before
// the menu started it ahead); the first click after the menu has been open
// 5 s (the office started as the menu was shown); warm, a workbook not yet
// open; warm, a workbook open already (its window comes to the top); and
// the same warm open through the spreadsheet interface directly, without the
// window, the office's own time.
#include "menupad/catalogue.h"
#include "menupad/launch.h"
#include "menupad/menu_window.h"
#include "platform/spreadsheet/calc_application.h"
#include "platform/spreadsheet/uno_connection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

namespace {

namespace css = com::sun::star;

Display* display = nullptr;

QString windowTitle(Window window)
{
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        title = QString::fromUtf8(reinterpret_cast<char*>(data), static_cast<qsizetype>(count));
        XFree(data);
    }
    if (title.isEmpty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return title;
}

// Top-level windows, bottom to top, with their descendants' titles searched
// one level down (a window manager's frame holds the client).
std::vector<std::pair<Window, QString>> topLevelWindows()
{
    std::vector<std::pair<Window, QString>> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        found.emplace_back(children[i], windowTitle(children[i]));
    }
    XFree(children);
    return found;
}

// Painted: more than a few colours along the window's middle row.
bool isPainted(Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width < 50 || attributes.height < 50)
        return false;
    XImage* image = XGetImage(display, window, 0, attributes.height / 3, attributes.width, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    std::set<unsigned long> colours;
    for (int x = 0; x < attributes.width; ++x)
        colours.insert(XGetPixel(image, x, 0));
    XDestroyImage(image);
    return colours.size() > 4;
}

// Seconds until a painted window whose title holds name is on top of the
// others that hold "LibreOffice"; serves Qt's events meanwhile. -1 after 30 s.
double waitForPaintedOnTop(const QString& name, const QElapsedTimer& clock)
{
    while (clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto windows = topLevelWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (!it->second.contains(QStringLiteral("LibreOffice")))
                continue;
            if (it->second.contains(name) && isPainted(it->first))
                return clock.nsecsElapsed() / 1e9;
            break;  // another office window is on top
        }
        QThread::msleep(5);
    }
    std::printf("no painted window for %s on top; windows, bottom to top:\n", qPrintable(name));
    for (const auto& [window, title] : topLevelWindows())
        std::printf("  0x%lx %s painted=%d\n", window, qPrintable(title), isPainted(window));
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QString();
}

void report(const char* what, const std::vector<double>& seconds)
{
    QStringList each;
    for (double s : seconds)
        each << QString::number(s, 'f', 3);
    std::printf("%-46s median %6.3f s  [%s]  load %s\n", what, median(seconds), qPrintable(each.join(' ')),
                qPrintable(loadAverage()));
    std::fflush(stdout);
}

// The launch without the office started ahead: as before the menu did it.
class WithoutPreparing : public platform::SpreadsheetServer {
public:
    explicit WithoutPreparing(platform::SpreadsheetServer& inner)
        : inner_(inner)
    {
    }
    std::unique_ptr<platform::SpreadsheetApplication> createApplication() override
    {
        return inner_.createApplication();
    }

private:
    platform::SpreadsheetServer& inner_;
};

struct Bench {
    QTemporaryDir work;
    QString profile = work.filePath(QStringLiteral("profile"));
    QString kit = work.filePath(QStringLiteral("kit"));
    QString pipe = QStringLiteral("bench_menupad_click_%1").arg(QCoreApplication::applicationPid());
    platform::CalcServerOptions options;

    QString profileUrl() const { return QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded); }

    void endOffice()
    {
        for (int round = 0; round < 100; ++round) {
            bool any = false;
            const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
                if (entry.toLongLong() > 0 && cmdline.open(QIODevice::ReadOnly)
                    && cmdline.readAll().contains(profile.toUtf8())) {
                    ::kill(static_cast<pid_t>(entry.toLongLong()), SIGKILL);
                    any = true;
                }
            }
            if (!any)
                break;
            QThread::msleep(100);
        }
        for (const QString& lock : QDir(kit).entryList({QStringLiteral(".~lock.*")}, QDir::Hidden | QDir::Files))
            QFile::remove(QDir(kit).filePath(lock));
    }

    // Closes every document of the office through the bench's own pipe.
    void closeAll()
    {
        const auto remote = platform::connectToOffice(
            platform::localUnoContext(QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR)), pipe, std::chrono::seconds(5));
        if (!remote.is())
            return;
        auto desktop = css::frame::Desktop::create(remote);
        auto components = desktop->getComponents()->createEnumeration();
        while (components->hasMoreElements()) {
            css::uno::Reference<css::util::XCloseable> closeable(components->nextElement(), css::uno::UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
        }
    }

    // One click on button in a window on server; seconds to its workbook painted.
    double click(menupad::MenuWindow& window, const char* button)
    {
        const menupad::CatalogueEntry& entry = *menupad::findCatalogueEntry(QString::fromUtf8(button));
        QElapsedTimer clock;
        clock.start();
        window.catalogueButton(entry.buttonName())->click();
        const double painted = waitForPaintedOnTop(entry.workbookStem(), clock);
        while (window.isLaunching())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return painted;
    }
};

const char* const kButtons[] = {"jigu1",   "ikutsuzu1", "ck",     "sankaku", "nidantashi", "tashi100", "hiki100",
                                "kake100", "tokei1",    "tokei2", "tokei3",  "tokei4",     "flash",    "bingo"};

}  // namespace

int main(int argc, char* argv[])
{
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    display = XOpenDisplay(nullptr);
    if (!display || QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::printf("needs an X display: run under xvfb-run\n");
        return 0;
    }
    const int rounds =
        qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 5;
    Bench bench;
    QDir().mkpath(bench.kit);
    bench.options.extraArguments = {QStringLiteral("-env:UserInstallation=") + bench.profileUrl(),
                                    QStringLiteral("--accept=pipe,name=%1;urp;").arg(bench.pipe)};

    // A tiny workbook made by the office from a small table; this also
    // builds the profile, so "cold" below is an office not running.
    QFile csv(bench.work.filePath(QStringLiteral("table.csv")));
    csv.open(QIODevice::WriteOnly);
    csv.write("1,2,3\n4,5,6\n");
    csv.close();
    QElapsedTimer first;
    first.start();
    QProcess::execute(QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR "/soffice"),
                      {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + bench.profileUrl(),
                       QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"),
                       bench.work.path(), csv.fileName()});
    std::printf("first start ever (profile built, headless conversion): %.3f s  load %s\n", first.nsecsElapsed() / 1e9,
                qPrintable(loadAverage()));
    const QString workbook = bench.work.filePath(QStringLiteral("table.xls"));
    for (const char* button : kButtons) {
        const menupad::CatalogueEntry& entry = *menupad::findCatalogueEntry(QString::fromUtf8(button));
        QFile::copy(workbook, QDir(bench.kit).filePath(entry.workbookStem() + QStringLiteral(".xls")));
    }

    platform::CalcServer server(bench.options);
    WithoutPreparing unprepared(server);
    std::vector<double> cold, prepared, warmNew, warmOpen, direct;
    for (int i = 0; i < rounds; ++i) {
        bench.endOffice();
        menupad::MenuWindow window(bench.kit, unprepared);
        window.showCentred();
        QCoreApplication::processEvents();
        cold.push_back(bench.click(window, "jigu1"));
    }
    report("cold, office started by the click (before)", cold);
    for (int i = 0; i < rounds; ++i) {
        bench.endOffice();
        menupad::MenuWindow window(bench.kit, server);
        window.showCentred();
        QElapsedTimer open;
        open.start();
        while (open.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        prepared.push_back(bench.click(window, "jigu1"));
    }
    report("first click, menu open 5 s (office prepared)", prepared);

    // Warm: the office runs and the program holds its connection.
    menupad::MenuWindow window(bench.kit, server);
    window.showCentred();
    int next = 1;
    for (int i = 0; i < rounds; ++i) {
        bench.closeAll();
        warmNew.push_back(bench.click(window, kButtons[next++]));
    }
    report("warm, workbook not yet open (click)", warmNew);
    for (int i = 0; i < rounds; ++i) {
        bench.closeAll();
        QElapsedTimer clock;
        clock.start();
        const menupad::CatalogueEntry& entry = *menupad::findCatalogueEntry(QString::fromUtf8(kButtons[next++]));
        auto application = server.createApplication();
        application->Visible(true);
        application->Workbooks().Open({.FileName = menupad::chooseWorkbookPath(bench.kit, entry)});
        direct.push_back(waitForPaintedOnTop(entry.workbookStem(), clock));
    }
    report("warm, same open through the interface", direct);
    for (int i = 0; i < rounds; ++i) {
        // Two open; the one beneath is asked for again.
        bench.closeAll();
        bench.click(window, "tokei1");
        bench.click(window, "tokei2");
        warmOpen.push_back(bench.click(window, "tokei1"));
    }
    report("warm, workbook open already (comes to the top)", warmOpen);
    std::printf("prepared first click / warm click: %.2f; warm click / interface: %.2f\n",
                median(prepared) / median(warmNew), median(warmNew) / median(direct));
    bench.endOffice();
    std::fflush(stdout);
    std::_Exit(0);  // not through the UNO runtime's exit handlers
}
