#pragma once

#include <initializer_list>
#include <string>
#include <sys/types.h>

// An X server (Xvfb) and a session bus (dbus-daemon) of the test program's
// own, started before the application and ended with the program; DISPLAY,
// DBUS_SESSION_BUS_ADDRESS and QT_QPA_PLATFORM=xcb point there.
class PrivateDesktop {
public:
    // screen: Xvfb's screen geometry, e.g. "1280x800x24"; withBus false: the
    // X server only, the session bus left as it is.
    explicit PrivateDesktop(const char* screen = "1280x800x24", bool withBus = true);
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    // Empty when both run; else why not.
    const std::string& Problem() const { return m_problem; }

private:
    // Starts program with arguments in which "{fd}" stands for a pipe the
    // program writes one line to; that line, or empty after a time limit.
    std::string StartReporting(pid_t& pid, const std::string& program, std::initializer_list<std::string> arguments);

    pid_t m_xServer = -1;
    pid_t m_bus = -1;
    std::string m_problem;
};
