#pragma once

// A real PipeWire daemon that a test starts in a private runtime folder, with
// null devices as the headset (tests/platform/pipewire/headset-daemon.conf)
// and WirePlumber linking the streams on a private session bus; the audio
// library loaded the way the program loads it; helpers that play and record
// with pw-play and pw-record and measure with sox.
#include "TempFolder.h"
#include "platform/AudioConfigLibrary.h"

#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace privatepw {

using namespace std::chrono_literals;

inline bool HaveProgram(const char* name)
{
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process, ended (SIGTERM, then SIGKILL after a second) when it goes.
class Child {
public:
    Child(std::vector<std::string> argv, const std::filesystem::path& log)
    {
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { Stop(SIGTERM); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    void Stop(int signal)
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, signal);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// The output of a shell command (each bounded by timeout(1)).
inline std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(("timeout 10 " + command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, read);
        ::pclose(pipe);
    }
    return out;
}

inline Json::Value Dump()
{
    Json::Value root;
    std::istringstream in(Output("pw-dump"));
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &root, &errors))
        return Json::Value();
    return root;
}

inline const Json::Value* NodeNamed(const Json::Value& dump, const std::string& name)
{
    for (const Json::Value& object : dump)
        if (object["type"].asString() == "PipeWire:Interface:Node"
            && object["info"]["props"]["node.name"].asString() == name)
            return &object;
    return nullptr;
}

inline bool NodeExists(const std::string& name) { return NodeNamed(Dump(), name) != nullptr; }

// The node's "params" controls as name -> value.
inline std::map<std::string, double> Controls(const Json::Value& node)
{
    std::map<std::string, double> controls;
    for (const Json::Value& props : node["info"]["params"]["Props"]) {
        const Json::Value& params = props["params"];
        for (Json::ArrayIndex i = 0; i + 1 < params.size(); i += 2)
            if (params[i].isString() && params[i + 1].isNumeric())
                controls[params[i].asString()] = params[i + 1].asDouble();
    }
    return controls;
}

template <class Predicate>
bool WaitUntil(Predicate predicate, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return predicate();
}

// A number that sox prints after `label` for the steady part of channel
// `channel` of a recording (silence at both ends dropped, then 0.25 s of each
// end, where the filters settle), after the effects given.
inline std::optional<double> SoxNumber(const std::filesystem::path& file, int channel, const std::string& effects,
                                       const std::string& statistic, const std::string& label)
{
    const std::string out = Output("sox '" + file.string() + "' -n remix " + std::to_string(channel)
                                   + " silence 1 0.02 1% reverse silence 1 0.02 1% trim 0.25 reverse trim 0.25 " + effects + " " + statistic);
    const auto at = out.find(label);
    if (at == std::string::npos)
        return std::nullopt;
    std::istringstream in(out.substr(at + label.size()));
    double number = 0;
    if (!(in >> number))
        return std::nullopt;
    return number;
}

// The RMS level in dB of a channel's steady part.
inline std::optional<double> Level(const std::filesystem::path& file, int channel = 1, const std::string& effects = "")
{
    return SoxNumber(file, channel, effects, "stats", "RMS lev dB");
}

// sox's rough frequency (zero crossings) of a channel's steady part.
inline std::optional<double> RoughFrequency(const std::filesystem::path& file, int channel = 1)
{
    return SoxNumber(file, channel, "", "stat", "Rough   frequency:");
}

// A daemon, its session manager and the library, ready at SetUp's end.
// Derived fixtures set the library's environment (GD_OSCONF_*) first.
class PrivatePipeWireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"pipewire", "wireplumber", "dbus-daemon", "pw-dump", "pw-play", "pw-record",
                                    "pw-link", "pw-metadata", "sox"})
            if (!HaveProgram(program))
                GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh installs it)";
        const auto run = m_folder / "run";
        std::filesystem::create_directories(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        for (const char* variable : {"XDG_RUNTIME_DIR", "PIPEWIRE_RUNTIME_DIR"})
            ::setenv(variable, run.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_folder / "state").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        ::unsetenv("PIPEWIRE_REMOTE");
        ::setenv("GD_OSCONF_SINK", "test-headset", 1);
        ::setenv("GD_OSCONF_CARD", "no-such-card", 1);

        m_daemon = std::make_unique<Child>(std::vector<std::string>{"pipewire", "-c", PIPEWIRE_TEST_CONF},
                                           m_folder / "pipewire.log");
        ASSERT_TRUE(m_daemon->Started());
        ASSERT_TRUE(WaitUntil([] { return NodeExists("test-headset"); }));
        // WirePlumber wants a session bus: a private one.
        const auto bus = m_folder / "bus";
        m_bus = std::make_unique<Child>(std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                                                 "--address=unix:path=" + bus.string()},
                                        m_folder / "dbus.log");
        ASSERT_TRUE(m_bus->Started());
        ASSERT_TRUE(WaitUntil([&bus] { return std::filesystem::exists(bus); }));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.string()).c_str(), 1);
        // WirePlumber is at work once it has chosen the default sink. Now and
        // then it starts without ever choosing one (slow to start on a busy
        // machine, or a bus it met half-ready): a second start settles it.
        bool chosen = false;
        for (int attempt = 0; attempt < 2 && !chosen; ++attempt) {
            m_sessionManager.reset();
            m_sessionManager = std::make_unique<Child>(std::vector<std::string>{"wireplumber"},
                                                       m_folder / ("wireplumber" + std::to_string(attempt) + ".log"));
            ASSERT_TRUE(m_sessionManager->Started());
            chosen = WaitUntil([] { return IsDefault("sink", "test-headset"); }, 20s);
        }
        ASSERT_TRUE(chosen) << Output("cat '" + (m_folder / "wireplumber1.log").string() + "' '"
                                      + (m_folder / "pipewire.log").string() + "'");

        m_library = std::make_unique<AudioConfigLibrary>(OSCONF_PLUGIN_DIR);
        ASSERT_TRUE(m_library->Loaded()) << m_library->LoadError();
        ASSERT_EQ(m_library->Init(), 0);
        ASSERT_EQ(m_library->CreateDeviceList(), 0);
    }

    void TearDown() override
    {
        m_library.reset();
        m_sessionManager.reset();
        m_bus.reset();
        m_daemon.reset();
        for (const char* variable : {"GD_OSCONF_SINK", "GD_OSCONF_SOURCE", "GD_OSCONF_CARD", "DBUS_SESSION_BUS_ADDRESS"})
            ::unsetenv(variable);
    }

    // Whether the session manager's default sink or source ("sink", "source") is the node.
    static bool IsDefault(const std::string& kind, const std::string& node)
    {
        return Output("pw-metadata 0 default.audio." + kind).find("\"" + node + "\"") != std::string::npos;
    }

    std::filesystem::path File(const std::string& name) const { return m_folder / name; }

    // A sine of `hz` Hz, 1.6 s at -20 dBFS, as a 16-bit 48 kHz WAV file.
    std::filesystem::path Tone(const std::string& name, int hz, int channels = 1)
    {
        const auto file = File(name + ".wav");
        Output("sox -n -r 48000 -c " + std::to_string(channels) + " -b 16 '" + file.string() + "' synth 1.6 sine "
               + std::to_string(hz) + " vol 0.1");
        return file;
    }

    // Records `target` (the default source when empty) into `name` while
    // play() runs; `properties` are more of the recording stream's (SPA JSON),
    // extra pw-record arguments in `options`. play() starts once the recording
    // stream is there.
    template <class Play>
    std::filesystem::path Record(const std::string& name, const std::string& target, const std::string& properties,
                                 std::vector<std::string> options, Play play)
    {
        const auto recording = File(name + ".wav");
        const std::string node = "test-recorder-" + std::to_string(++m_recordings);
        std::vector<std::string> argv{"pw-record", "-P", "{ node.name = " + node + " " + properties + " }"};
        if (!target.empty())
            argv.insert(argv.end(), {"--target", target});
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(recording.string());
        {
            Child recorder(argv, File(name + ".log"));
            EXPECT_TRUE(WaitUntil([&] { return NodeExists(node); }, 5s)) << "pw-record did not start";
            std::this_thread::sleep_for(200ms);
            play();
            std::this_thread::sleep_for(300ms);
            recorder.Stop(SIGINT);
        }
        return recording;
    }

    TempFolder m_folder{"gd-pipewire"};
    int m_recordings = 0;
    std::unique_ptr<Child> m_daemon;
    std::unique_ptr<Child> m_bus;
    std::unique_ptr<Child> m_sessionManager;
    std::unique_ptr<AudioConfigLibrary> m_library;
};

} // namespace privatepw
