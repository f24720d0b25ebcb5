/*
 * Turns termination signals into a Qt signal through a socket pair. The handler writes one byte to
 * one end, and a notifier on the other end wakes the event loop, which drains the bytes and emits
 * terminationRequested. installHandlers must run before a TerminationSignals object is made, or
 * the constructor finds no socket and sets up no notifier.
 */
#include "termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace menupad {

namespace {

int signalSockets[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; a full pipe means a wake-up is pending anyway.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

}  // namespace

bool TerminationSignals::installHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return false;
    ::fcntl(signalSockets[0], F_SETFL, O_NONBLOCK);
    ::fcntl(signalSockets[1], F_SETFL, O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    return true;
}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (signalSockets[1] < 0)
        return;
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
}

void TerminationSignals::drain()
{
    char buffer[16];
    // Several signals arriving before one wake-up give a single emit: the non-blocking read loops
    // until the pair is empty.
    while (::read(signalSockets[1], buffer, sizeof buffer) > 0) {}
    emit terminationRequested();
}

}  // namespace menupad
