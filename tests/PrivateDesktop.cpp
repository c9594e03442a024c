/*
 * Starts Xvfb and, if asked, a dbus-daemon as children. Each reports its display number or bus
 * address over a pipe, and the environment is then pointed at them. The first failure is recorded
 * in m_problem and skips the rest. The destructor ends the bus before the X server.
 */
#include "PrivateDesktop.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStartLimitMs = 15000;

// The wait after SIGTERM blocks with no time limit.
void End(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

PrivateDesktop::PrivateDesktop(const char* screen, bool withBus)
{
    const std::string display = StartReporting(m_xServer, "Xvfb",
                                               {"-displayfd", "{fd}", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    if (display.empty()) {
        m_problem = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
    if (!withBus)
        return;
    const std::string bus =
        StartReporting(m_bus, "dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address={fd}"});
    if (bus.empty()) {
        m_problem = "dbus-daemon did not start (is the dbus package installed?)";
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("WAYLAND_DISPLAY");
}

PrivateDesktop::~PrivateDesktop()
{
    End(m_bus);
    End(m_xServer);
}

std::string PrivateDesktop::StartReporting(pid_t& pid, const std::string& program,
                                           std::initializer_list<std::string> arguments)
{
    int ends[2];
    // O_CLOEXEC keeps the pipe out of other children. Only this child clears the flag on its write
    // end.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    std::vector<std::string> argv{program};
    for (std::string argument : arguments) {
        if (const auto at = argument.find("{fd}"); at != std::string::npos)
            argument.replace(at, 4, std::to_string(writeEnd.Get()));
        argv.push_back(argument);
    }
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);

    pid = ::fork();
    if (pid == 0) {
        // The child keeps the write end open across exec; its output goes nowhere.
        ::fcntl(writeEnd.Get(), F_SETFD, 0);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(raw[0], raw.data());
        ::_exit(127);
    }
    // The parent closes its write end so read sees end of file once the child closes its copy or
    // exits. Otherwise poll would wait out the full limit.
    writeEnd.Reset();
    if (pid < 0)
        return {};
    std::string line;
    pollfd wait{readEnd.Get(), POLLIN, 0};
    // Each poll waits up to 15 s for one more byte. A timeout, error or end of file returns what
    // was read so far, which may be a partial line or nothing.
    while (::poll(&wait, 1, kStartLimitMs) > 0) {
        char c = 0;
        const ssize_t n = ::read(readEnd.Get(), &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        line.push_back(c);
    }
    return line;
}
