/*
 * Turns process signals into a Qt signal through a socket pair. The handler writes one byte to one
 * end, and a QSocketNotifier on the other end wakes the UI thread, which drains the bytes and
 * emits Received. If socketpair fails, no handlers are installed and Received is never emitted.
 */
#include "shell/QuitOnSignal.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end the handler signals through (async-signal-safe: one write).
int g_signalFd = -1;
std::array<int, 2> g_pair{-1, -1};
constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnSignal(int)
{
    const char byte = 1;
    if (g_signalFd >= 0)
        [[maybe_unused]] const auto written = ::write(g_signalFd, &byte, 1);
}

} // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent)
{
    // Non-blocking ends keep the handler's write from stalling and let the drain loop stop when
    // nothing is left; close-on-exec keeps both ends out of child processes.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair.data()) != 0)
        return;
    g_signalFd = g_pair[0];
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Reads until empty, so several signals that arrive together give one Received and no
        // stale byte fires the notifier again.
        while (::read(g_pair[1], buffer, sizeof buffer) > 0) {
        }
        emit Received();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by these signals are restarted instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    // The default handlers are restored and g_signalFd cleared before the close, so a late signal
    // does not write to a closed descriptor.
    for (int signal : kSignals)
        ::signal(signal, SIG_DFL);
    g_signalFd = -1;
    delete m_notifier;
    m_notifier = nullptr;
    for (int& fd : g_pair)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}
