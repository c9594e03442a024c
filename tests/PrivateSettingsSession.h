#pragma once

#include "ChildProcess.h"

#include <glib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

// A desktop settings session of the test program's own: private config and
// runtime folders ($XDG_CONFIG_HOME, $XDG_RUNTIME_DIR), GSETTINGS_BACKEND=dconf
// and a session bus (dbus-daemon) on which dconf's service starts when
// GSettings first writes, keeping its database in the private folder. Made
// once per program, before anything asks GLib for these folders or the bus
// (GLib keeps them for the program's life); it ends with the program.
class PrivateSettingsSession {
public:
    static PrivateSettingsSession& Instance()
    {
        static PrivateSettingsSession session;
        return session;
    }

    // Empty when the session runs; else why not (a test then skips).
    const std::string& Problem() const { return m_problem; }
    const std::string& BusAddress() const { return m_address; }
    const std::filesystem::path& ConfigFolder() const { return m_config; }

    // What `gsettings ARGUMENTS` prints, without its line end. It reads dconf's
    // database in the session's folder, wherever a test has since pointed
    // $XDG_CONFIG_HOME.
    static std::string Gsettings(const std::string& arguments)
    {
        std::string output;
        const std::string command =
            "XDG_CONFIG_HOME='" + Instance().ConfigFolder().string() + "' gsettings " + arguments + " 2>&1";
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                output += buffer;
            ::pclose(pipe);
        }
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
            output.pop_back();
        return output;
    }

private:
    PrivateSettingsSession()
    {
        for (const char* program : {"dbus-daemon", "gsettings", "/usr/libexec/dconf-service"})
            if (!ChildProcess::Available(program)) {
                m_problem = std::string(program) + " is not installed (dbus, libglib2.0-bin, dconf-service)";
                return;
            }
        std::string pattern = (std::filesystem::temp_directory_path() / "gd-desktop-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            m_problem = "no temporary folder";
            return;
        }
        m_root = pattern;
        m_config = m_root / "config";
        const std::filesystem::path runtime = m_root / "runtime";
        std::filesystem::create_directories(m_config);
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        const std::filesystem::path socket = runtime / "bus";
        m_address = "unix:path=" + socket.string();
        ::setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "dconf", 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
        ::unsetenv("GSETTINGS_SCHEMA_DIR");
        // GLib reads them once: now, before a fixture points XDG_CONFIG_HOME elsewhere.
        (void)g_get_user_config_dir();
        (void)g_get_user_runtime_dir();
        if (!m_bus.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + m_address}, {},
                         m_root / "bus.log")) {
            m_problem = "dbus-daemon did not start";
            return;
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!std::filesystem::exists(socket))
            m_problem = "dbus-daemon made no socket";
    }

    ~PrivateSettingsSession()
    {
        // dconf's connection raises SIGTERM when its bus goes; the program is ending here anyway.
        ::signal(SIGTERM, SIG_IGN);
        m_bus.Stop();
        std::error_code error;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, error);
    }

    ChildProcess m_bus;
    std::filesystem::path m_root;
    std::filesystem::path m_config;
    std::string m_address;
    std::string m_problem;
};
