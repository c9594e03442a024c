/*
 * Starts a test program with posix_spawnp and keeps its pid. The program gets the test's
 * environment plus overrides, and its stdout and stderr both go to one log file. Running reaps the
 * child without blocking. Stop sends SIGTERM, then SIGKILL after a second, and the destructor
 * calls Stop. A pid of -1 means no child, and each method checks for it first. Available searches
 * PATH for an executable file.
 */
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// A program a test starts (a sound server, a bus daemon), with its output in
// a log file and a few environment variables of its own; ended by its id
// when the test ends: SIGTERM, then SIGKILL after a second.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(); }

    bool Start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
               const std::filesystem::path& log)
    {
        // Copying environ into a map lets overrides replace variables of the same name and sorts
        // the result by name. Entries without '=' are dropped.
        std::map<std::string, std::string> merged;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text(*entry);
            const size_t equals = text.find('=');
            if (equals != std::string::npos)
                merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
        for (const auto& [key, value] : environment)
            merged[key] = value;
        std::vector<std::string> envText;
        for (const auto& [key, value] : merged)
            envText.push_back(key + "=" + value);
        // argv and envp point into arguments and envText, which live until the spawn call returns.
        std::vector<char*> argv, envp;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (std::string& e : envText)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The log is opened as fd 1 first and then copied to fd 2, so stderr shares the same open
        // file.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int result = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // A failed spawn resets m_pid so the object counts as having no child.
        if (result != 0)
            m_pid = -1;
        return m_pid > 0;
    }

    bool Running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        // waitpid returns the pid once the child has exited, reaping it, and 0 while it runs. An
        // error result counts as still running.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        return true;
    }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        int status = 0;
        // Polls every 5 ms. The loop also ends when waitpid returns the pid (reaped) or fails.
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limit) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_pid = -1;
    }

    pid_t Pid() const { return m_pid; }

    // Whether a program of that name can be run (on the PATH or a path).
    static bool Available(const std::string& program)
    {
        if (program.find('/') != std::string::npos)
            return ::access(program.c_str(), X_OK) == 0;
        const char* path = std::getenv("PATH");
        std::string folders = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        // The <= check lets the entry after a trailing ':' be looked at. Empty entries are
        // skipped, so "/a::/b" checks only /a and /b.
        while (start <= folders.size()) {
            const size_t end = folders.find(':', start);
            const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
                return true;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return false;
    }

private:
    pid_t m_pid = -1;
};
