// Time from starting a program to its first top-level window being mapped
// on the X display, as whole processes: runs the program N times and prints
// the median. Run under xvfb-run.
// Usage: window_start RUNS program [arguments...]   (prints figures, never fails)

#include <X11/Xlib.h>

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

// Milliseconds until a window is mapped on the root, -1 after 30 s.
double startAndWaitForMap(Display* display, char** command)
{
    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    double elapsed = -1;
    while (std::chrono::duration<double>(Clock::now() - started).count() < 30) {
        XEvent event;
        if (XCheckTypedEvent(display, MapNotify, &event)) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            break;
        }
        usleep(200);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XSync(display, True);  // drop what the ended program left
    return elapsed;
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
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(startAndWaitForMap(display, argv + 2));
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.1f ms over %d runs (min %.1f, max %.1f)\n", argv[2], times[times.size() / 2], runs,
                times.front(), times.back());
    XCloseDisplay(display);
    return 0;
}
