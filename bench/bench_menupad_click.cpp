// A click on a menupad button to the workbook's window painted on the X
// display, against the real LibreOffice with a profile of the bench's own:
// the menu window and the launch of the program, the office's window polled
// on screen (mapped, on top of the other office windows, showing the
// workbook's pixels), not the launch's return. Run under
// `xvfb-run -a -s "-screen 0 1280x1024x24"` (target bench_menupad_clicks):
// a display without a window manager, where each office window lies where
// the office puts it. Under openbox the office's windows wander from one
// open to the next, some until only a corner is left on the screen, where
// their pixels cannot be read. Prints medians of BENCH_ROUNDS (default 5)
// with the load average; never passes or fails.
//
// Cases: cold (the office starts on the click, as before the menu started
// it ahead); the first click after the menu has been open 5 s (the office
// started as the menu was shown), beside the same office asked through UNO
// instead; warm, a workbook not yet open, each click beside the same open
// through UNO directly (the office's own time, the menu not involved) and
// through the spreadsheet interface; warm, a workbook open already (its
// window comes to the top).
#include "menupad/catalogue.h"
#include "menupad/launch.h"
#include "menupad/menu_window.h"
#include "platform/spreadsheet/calc_application.h"
#include "platform/spreadsheet/uno_connection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

namespace css = com::sun::star;

Display* display = nullptr;

// How long a window may take to appear before the round counts as failed.
constexpr qint64 kPaintLimitMs = 60000;

QString utf8Property(Window window, const char* name)
{
    const Atom property = XInternAtom(display, name, False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        if (type == utf8)
            text = QString::fromUtf8(reinterpret_cast<char*>(data), static_cast<qsizetype>(count));
        XFree(data);
    }
    return text;
}

// The title as the client set it: _NET_WM_NAME, else WM_NAME in whatever
// encoding (the office's X11 back end writes a Japanese title as
// COMPOUND_TEXT, which XFetchName does not return).
QString windowTitle(Window window)
{
    QString title = utf8Property(window, "_NET_WM_NAME");
    if (!title.isEmpty())
        return title;
    XTextProperty property;
    if (!XGetWMName(display, window, &property) || !property.value)
        return title;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list) {
        if (count > 0)
            title = QString::fromUtf8(list[0]);
        XFreeStringList(list);
    }
    XFree(property.value);
    return title;
}

bool hasWmState(Window window)
{
    static const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    return type != None;
}

// The window below window (itself included, at most depth levels down)
// that holds WM_STATE: a client a window manager manages; 0 when none does.
Window managedClient(Window window, int depth)
{
    if (hasWmState(window))
        return window;
    Window found = 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (depth > 0 && XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = managedClient(children[i], depth - 1);
        XFree(children);
    }
    return found;
}

// The client window of a top-level window: under a window manager the one
// inside its frame; without one the window itself.
Window clientWindow(Window top)
{
    const Window client = managedClient(top, 2);
    return client ? client : top;
}

bool windowManagerRuns()
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                       &after, &data);
    if (data)
        XFree(data);
    return count == 1;
}

struct ShownWindow {
    Window client;
    QString title;
};

// The mapped top-level windows, bottom to top, by their clients' titles.
std::vector<ShownWindow> shownWindows()
{
    std::vector<ShownWindow> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        const Window client = clientWindow(children[i]);
        found.push_back({client, windowTitle(client)});
    }
    XFree(children);
    return found;
}

// The pixels along the row a third down the part of the window that lies
// on the screen (through the sheet's grid and headers), with the window's
// size; empty when too little of it is on the screen.
struct ScreenRow {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;
    bool operator==(const ScreenRow&) const = default;
};

ScreenRow screenRow(Window window)
{
    ScreenRow row;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return row;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    const int left = std::max(0, -x);
    const int top = std::max(0, -y);
    const int right = std::min(attributes.width, WidthOfScreen(attributes.screen) - x);
    const int bottom = std::min(attributes.height, HeightOfScreen(attributes.screen) - y);
    if (right - left < 50 || bottom - top < 50)
        return row;
    XImage* image = XGetImage(display, window, left, top + (bottom - top) / 3, right - left, 1, AllPlanes, ZPixmap);
    if (!image)
        return row;
    row.width = attributes.width;
    row.height = attributes.height;
    for (int column = 0; column < right - left; ++column)
        row.pixels.push_back(XGetPixel(image, column, 0));
    XDestroyImage(image);
    return row;
}

// More than a few colours: something is drawn (a window just mapped is one
// flat colour).
bool showsSomething(const ScreenRow& row)
{
    return std::set<unsigned long>(row.pixels.begin(), row.pixels.end()).size() > 4;
}

// Every workbook is the same table, so a window that shows its workbook
// shows these pixels. Many colours alone are not enough: a window mapped or
// raised keeps what lay under it until the office paints it, and that is
// often another workbook's window.
ScreenRow workbookRow;

bool showsWorkbook(Window window)
{
    return screenRow(window) == workbookRow;
}

bool isOfficeWindow(const QString& title)
{
    return title.contains(QStringLiteral("LibreOffice"));
}

// The office window on top of the other office windows, if it has fileName.
std::optional<Window> officeWindowOnTop(const QString& fileName)
{
    const auto windows = shownWindows();
    const auto top = std::find_if(windows.rbegin(), windows.rend(),
                                  [](const ShownWindow& shown) { return isOfficeWindow(shown.title); });
    if (top == windows.rend() || !top->title.startsWith(fileName + QStringLiteral(" ")))
        return std::nullopt;
    return top->client;
}

// Seconds on clock until the office window of fileName is on top of the
// other office windows and shows its workbook; serves Qt's events
// meanwhile. -1 past kPaintLimitMs, with the windows listed.
double waitForPaintedOnTop(const QString& fileName, const QElapsedTimer& clock)
{
    while (clock.elapsed() < kPaintLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (const auto top = officeWindowOnTop(fileName); top && showsWorkbook(*top))
            return clock.nsecsElapsed() / 1e9;
        QThread::msleep(5);
    }
    std::printf("no painted window for %s on top; windows, bottom to top:\n", qPrintable(fileName));
    for (const ShownWindow& shown : shownWindows()) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, shown.client, &attributes);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, shown.client, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        std::printf("  0x%lx %s %dx%d%+d%+d map state %d, shows the workbook: %d\n", shown.client,
                    qPrintable(shown.title), attributes.width, attributes.height, x, y, attributes.map_state,
                    showsWorkbook(shown.client));
    }
    return -1;
}

// Learns the workbook's pixels from the window of fileName: drawn, and
// unchanged for a second. False when that did not come within the limit.
bool learnWorkbookRow(const QString& fileName)
{
    QElapsedTimer clock;
    clock.start();
    ScreenRow last;
    QElapsedTimer unchanged;
    unchanged.start();
    while (clock.elapsed() < kPaintLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const auto top = officeWindowOnTop(fileName);
        const ScreenRow row = top ? screenRow(*top) : ScreenRow();
        if (!(row == last) || !showsSomething(row)) {
            last = row;
            unchanged.restart();
        } else if (unchanged.elapsed() >= 1000) {
            workbookRow = row;
            return true;
        }
        QThread::msleep(50);
    }
    return false;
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

void report(const char* what, const std::vector<double>& seconds, const QString& loadBefore)
{
    QStringList each;
    for (double s : seconds)
        each << QString::number(s, 'f', 3);
    std::printf("%-44s median %6.3f s  [%s]  load %s, after %s\n", what, median(seconds), qPrintable(each.join(' ')),
                qPrintable(loadBefore), qPrintable(loadAverage()));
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

// Opens path as menupad's launch does, through the spreadsheet interface
// (on the caller's thread); a failure is printed.
void openWithInterface(platform::SpreadsheetServer& server, const QString& path)
{
    try {
        auto application = server.createApplication();
        application->Visible(true);
        application->Workbooks().Open({.FileName = path});
    } catch (const platform::SpreadsheetError& e) {
        std::printf("the interface did not open %s: %s\n", qPrintable(path), e.what());
    }
}

struct Bench {
    QTemporaryDir work;
    QString profile = work.filePath(QStringLiteral("profile"));
    QString kit = work.filePath(QStringLiteral("kit"));
    QString direct = work.filePath(QStringLiteral("direct"));
    QString pipe = QStringLiteral("bench_menupad_click_%1").arg(QCoreApplication::applicationPid());
    platform::CalcServerOptions options;

    QString profileUrl() const { return QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded); }

    // The office's desktop through the bench's own pipe.
    css::uno::Reference<css::frame::XDesktop2> officeDesktop()
    {
        const auto remote = platform::connectToOffice(
            platform::localUnoContext(QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR)), pipe, std::chrono::seconds(5));
        return remote.is() ? css::frame::Desktop::create(remote) : css::uno::Reference<css::frame::XDesktop2>();
    }

    // Closes every document of the office, and waits until no office window
    // is left on screen.
    void closeAll()
    {
        if (const auto desktop = officeDesktop(); desktop.is()) {
            auto components = desktop->getComponents()->createEnumeration();
            while (components->hasMoreElements()) {
                css::uno::Reference<css::util::XCloseable> closeable(components->nextElement(), css::uno::UNO_QUERY);
                if (closeable.is())
                    closeable->close(true);
            }
        }
        QElapsedTimer gone;
        gone.start();
        while (gone.elapsed() < 5000) {
            const auto windows = shownWindows();
            if (std::none_of(windows.begin(), windows.end(),
                             [](const ShownWindow& shown) { return isOfficeWindow(shown.title); }))
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    // Ends the office as the teacher would; then kills whatever of the
    // bench's profile is left.
    void endOffice()
    {
        if (killOffice(false)) {
            closeAll();
            try {
                if (const auto desktop = officeDesktop(); desktop.is())
                    desktop->terminate();
            } catch (const css::uno::Exception&) {
                // the bridge goes down with the office
            }
        }
        for (int round = 0; round < 100; ++round) {
            if (!killOffice(round >= 50))
                break;
            QThread::msleep(100);
        }
        for (const QString& folder : {kit, direct}) {
            for (const QString& lock : QDir(folder).entryList({QStringLiteral(".~lock.*")}, QDir::Hidden | QDir::Files))
                QFile::remove(QDir(folder).filePath(lock));
        }
    }

    // True when a process of the bench's office profile is still there;
    // killed when now says so.
    bool killOffice(bool now)
    {
        bool any = false;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (entry.toLongLong() > 0 && cmdline.open(QIODevice::ReadOnly)
                && cmdline.readAll().contains(profile.toUtf8())) {
                if (now)
                    ::kill(static_cast<pid_t>(entry.toLongLong()), SIGKILL);
                any = true;
            }
        }
        return any;
    }

    // One click on the entry's button; seconds to its workbook painted on top.
    double click(menupad::MenuWindow& window, const menupad::CatalogueEntry& entry)
    {
        const QString fileName = QFileInfo(menupad::chooseWorkbookPath(kit, entry)).fileName();
        QElapsedTimer clock;
        clock.start();
        window.catalogueButton(entry.buttonName())->click();
        const double painted = waitForPaintedOnTop(fileName, clock);
        while (window.isLaunching())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return painted;
    }

    // The office loads path itself, asked through UNO on the bench's pipe as
    // any program would; seconds to its window painted on top.
    double openThroughUno(const QString& path)
    {
        const auto desktop = officeDesktop();
        if (!desktop.is())
            return -1;
        css::uno::Reference<css::frame::XComponentLoader> loader(desktop, css::uno::UNO_QUERY_THROW);
        const rtl::OUString url = platform::toOUString(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        QElapsedTimer clock;
        clock.start();
        std::thread load([loader, url] {
            try {
                loader->loadComponentFromURL(url, rtl::OUString("_blank"), 0, {});
            } catch (const css::uno::Exception& e) {
                std::printf("the office did not load the workbook: %s\n",
                            qPrintable(platform::fromOUString(e.Message)));
            }
        });
        const double painted = waitForPaintedOnTop(QFileInfo(path).fileName(), clock);
        load.join();
        return painted;
    }

    // The same open through the spreadsheet interface menupad's launch uses,
    // without the window and its launch thread.
    double openThroughInterface(platform::SpreadsheetServer& server, const QString& path)
    {
        QElapsedTimer clock;
        clock.start();
        std::thread load([&server, path] { openWithInterface(server, path); });
        const double painted = waitForPaintedOnTop(QFileInfo(path).fileName(), clock);
        load.join();
        return painted;
    }
};

// Serves the menu's events for ms, as a menu left open does.
void keepMenuOpen(qint64 ms)
{
    QElapsedTimer open;
    open.start();
    while (open.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Catalogue entries whose workbooks lie in the kit folder itself.
std::vector<const menupad::CatalogueEntry*> topLevelEntries()
{
    std::vector<const menupad::CatalogueEntry*> entries;
    for (const menupad::CatalogueEntry& entry : menupad::catalogue()) {
        if (!entry.workbookStem().contains(QLatin1Char('/')))
            entries.push_back(&entry);
    }
    return entries;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The offices end under the bench's bridges: a write to a closed pipe must
    // come back as an error, not end the bench.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    display = XOpenDisplay(nullptr);
    // A window that goes away between two requests is an answer, not the
    // end of the bench.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (!display || QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::printf("needs an X display: run under xvfb-run\n");
        return 0;
    }
    const int rounds =
        qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 5;
    std::printf("window manager: %s; rounds: %d\n", windowManagerRuns() ? "yes" : "none", rounds);
    Bench bench;
    QDir().mkpath(bench.kit);
    QDir().mkpath(bench.direct);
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
    if (!QFile::exists(workbook)) {
        std::printf("the office made no workbook\n");
        return 0;
    }
    const auto entries = topLevelEntries();
    for (const menupad::CatalogueEntry* entry : entries)
        QFile::copy(workbook, menupad::fallbackWorkbookPath(bench.kit, *entry));
    // A copy of the workbook of its own for each open without the menu.
    const auto copyOfWorkbook = [&](const char* kind, int round) {
        const QString copy = QDir(bench.direct).filePath(QStringLiteral("%1_%2.xls").arg(kind).arg(round));
        QFile::copy(workbook, copy);
        return copy;
    };

    platform::CalcServer server(bench.options);
    WithoutPreparing unprepared(server);
    const menupad::CatalogueEntry& firstEntry = *entries[0];

    // What a workbook's window shows, learnt from one opened and left to settle.
    const QString sample = copyOfWorkbook("sample", 0);
    std::thread open([&server, sample] { openWithInterface(server, sample); });
    const bool learnt = learnWorkbookRow(QFileInfo(sample).fileName());
    open.join();
    if (!learnt) {
        std::printf("the sample workbook's window never settled\n");
        bench.endOffice();
        bench.work.remove();
        std::fflush(stdout);
        std::_Exit(0);
    }
    bench.closeAll();

    // Every case once a round, so that all of them meet the same load on a
    // machine shared with others.
    std::vector<double> cold, prepared, preparedThroughUno, warmNew, throughUno, throughInterface, warmOpen;
    const QString load = loadAverage();
    std::size_t next = 2;  // entries[0] is the first click's, [1] and [2] the open ones'
    for (int i = 0; i < rounds; ++i) {
        {
            bench.endOffice();
            menupad::MenuWindow window(bench.kit, unprepared);
            window.showCentred();
            QCoreApplication::processEvents();
            cold.push_back(bench.click(window, firstEntry));
        }
        {
            // The office started as the menu is shown; asked through UNO
            // instead of a click: what of the first click is the office's own
            // first workbook in a new office.
            bench.endOffice();
            menupad::MenuWindow window(bench.kit, server);
            window.showCentred();
            keepMenuOpen(5000);
            preparedThroughUno.push_back(bench.openThroughUno(copyOfWorkbook("first_uno", i)));
        }
        bench.endOffice();
        menupad::MenuWindow window(bench.kit, server);
        window.showCentred();
        keepMenuOpen(5000);
        prepared.push_back(bench.click(window, firstEntry));

        // Warm: the office runs and the program holds its connection.
        next = next + 1 < entries.size() ? next + 1 : 3;
        bench.closeAll();
        warmNew.push_back(bench.click(window, *entries[next]));
        bench.closeAll();
        throughUno.push_back(bench.openThroughUno(copyOfWorkbook("uno", i)));
        bench.closeAll();
        throughInterface.push_back(bench.openThroughInterface(server, copyOfWorkbook("interface", i)));

        // Two open; the one beneath is asked for again.
        bench.closeAll();
        bench.click(window, *entries[1]);
        bench.click(window, *entries[2]);
        warmOpen.push_back(bench.click(window, *entries[1]));
        std::printf("round %d: load %s\n", i + 1, qPrintable(loadAverage()));
        std::fflush(stdout);
    }
    report("(a) cold: the click starts the office", cold, load);
    report("(b) first click, menu open 5 s", prepared, load);
    report("    the same office, first open through UNO", preparedThroughUno, load);
    report("(c) warm, workbook not yet open: click", warmNew, load);
    report("(e) warm, the same open through UNO", throughUno, load);
    report("    warm, the same through the interface", throughInterface, load);
    report("(d) warm, workbook open already: click", warmOpen, load);

    std::printf("(b)/(c) first click after 5 s / warm click: %.2f (goal <= 1.10)\n",
                median(prepared) / median(warmNew));
    std::printf("(c)/(e) warm click / the office's own open through UNO: %.2f (goal <= 1.10)\n",
                median(warmNew) / median(throughUno));
    bench.endOffice();
    bench.work.remove();
    std::fflush(stdout);
    std::_Exit(0);  // not through the UNO runtime's exit handlers
}
