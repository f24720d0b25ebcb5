// Time from starting a program to its first top-level window being mapped
// on the X display and to its first paint there, as whole processes: runs
// the program N times and prints the medians. Run under xvfb-run (no window
// manager: the mapped window is the program's own). A window is painted
// once a pixel near its top-left corner, the window's background in Qt's
// style, is neither black nor white, the colours of Xvfb's empty screen.
// Usage: window_start RUNS program [arguments...]   (prints figures, never fails)

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    double mappedMs = -1;
    double paintedMs = -1;
};

bool paintedAt(Display* display, Window window)
{
    XImage* image = XGetImage(display, window, 4, 4, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel != 0 && pixel != 0xffffff;
}

// Milliseconds until a window is mapped on the root and then painted; -1
// for what did not happen within 30 s.
Start startAndWaitForPaint(Display* display, char** command)
{
    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    const auto sinceStart = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - started).count(); };
    Start start;
    Window mapped = 0;
    while (sinceStart() < 30000) {
        XEvent event;
        if (!mapped && XCheckTypedEvent(display, MapNotify, &event)) {
            start.mappedMs = sinceStart();
            mapped = event.xmap.window;
        }
        if (mapped && paintedAt(display, mapped)) {
            start.paintedMs = sinceStart();
            break;
        }
        usleep(200);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XSync(display, True);  // drop what the ended program left
    return start;
}

void printMedian(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("  %-8s median %.1f ms (min %.1f, max %.1f)\n", what, times[times.size() / 2], times.front(),
                times.back());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS program [arguments...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (run under xvfb-run)\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const int runs = std::atoi(argv[1]);
    std::vector<double> mapped, painted;
    for (int i = 0; i < runs; ++i) {
        const Start start = startAndWaitForPaint(display, argv + 2);
        mapped.push_back(start.mappedMs);
        painted.push_back(start.paintedMs);
    }
    std::printf("%s, start to window, %d runs:\n", argv[2], runs);
    printMedian("mapped", mapped);
    printMedian("painted", painted);
    XCloseDisplay(display);
    return 0;
}
