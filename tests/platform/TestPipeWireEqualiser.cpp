// The equaliser of the audio library against a real PipeWire daemon that the
// test starts in a private runtime folder, with a null sink as the headset and
// WirePlumber linking the streams. Tones are played through the equaliser's
// sink and recorded from the headset's monitor; sox measures them.
#include "TempFolder.h"
#include "platform/AudioConfigLibrary.h"

#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

namespace {

using namespace std::chrono_literals;

bool HaveProgram(const char* name)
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
std::string Output(const std::string& command)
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

Json::Value Dump()
{
    Json::Value root;
    std::istringstream in(Output("pw-dump"));
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &root, &errors))
        return Json::Value();
    return root;
}

const Json::Value* NodeNamed(const Json::Value& dump, const std::string& name)
{
    for (const Json::Value& object : dump)
        if (object["type"].asString() == "PipeWire:Interface:Node"
            && object["info"]["props"]["node.name"].asString() == name)
            return &object;
    return nullptr;
}

// The node's "params" controls as name -> value.
std::map<std::string, double> Controls(const Json::Value& node)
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

// The RMS level in dB of a recording's steady part (leading silence dropped).
std::optional<double> Level(const std::filesystem::path& file)
{
    const std::string stats = Output("sox '" + file.string() + "' -n silence 1 0.02 1% trim 0.3 0.8 stats");
    const auto at = stats.find("RMS lev dB");
    if (at == std::string::npos)
        return std::nullopt;
    std::istringstream in(stats.substr(at + 10));
    double db = 0;
    if (!(in >> db))
        return std::nullopt;
    return db;
}

class PipeWireEqualiser : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"pipewire", "wireplumber", "dbus-daemon", "pw-dump", "pw-play", "pw-record", "sox"})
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
        ASSERT_TRUE(WaitUntil([] { return NodeNamed(Dump(), "test-headset") != nullptr; }));
        // WirePlumber wants a session bus: a private one.
        const auto bus = m_folder / "bus";
        m_bus = std::make_unique<Child>(std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                                                 "--address=unix:path=" + bus.string()},
                                        m_folder / "dbus.log");
        ASSERT_TRUE(m_bus->Started());
        ASSERT_TRUE(WaitUntil([&bus] { return std::filesystem::exists(bus); }));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.string()).c_str(), 1);
        m_sessionManager = std::make_unique<Child>(std::vector<std::string>{"wireplumber"}, m_folder / "wireplumber.log");
        ASSERT_TRUE(m_sessionManager->Started());
        // WirePlumber is at work once it has chosen the default sink.
        ASSERT_TRUE(WaitUntil([] { return Output("pw-metadata 0 default.audio.sink").find("test-headset") != std::string::npos; }))
            << Output("cat '" + (m_folder / "wireplumber.log").string() + "'");

        m_library = std::make_unique<AudioConfigLibrary>(OSCONF_PLUGIN_DIR);
        ASSERT_TRUE(m_library->Loaded()) << m_library->LoadError();
        ASSERT_EQ(m_library->Init(), 0);
        ASSERT_EQ(m_library->CreateDeviceList(), 0);
        const auto playback = m_library->Endpoints(AudioFlow::Playback);
        ASSERT_EQ(playback.size(), 1u);
        m_playback = playback.front();
        EXPECT_TRUE(m_library->Endpoints(AudioFlow::Recording).empty()) << "no card, no microphone";
    }

    void TearDown() override
    {
        m_library.reset();
        m_sessionManager.reset();
        m_bus.reset();
        m_daemon.reset();
        for (const char* variable : {"GD_OSCONF_SINK", "GD_OSCONF_CARD", "DBUS_SESSION_BUS_ADDRESS"})
            ::unsetenv(variable);
    }

    void SetCurve(const std::array<int, 10>& gains)
    {
        for (int band = 0; band < 10; ++band)
            ASSERT_TRUE(m_library->SetInt(m_playback, "EQ_Slider" + std::to_string(band + 1), gains[band])) << band;
    }

    // Plays a sine of `hz` through the equaliser's sink; the gain the headset received, in dB.
    std::optional<double> GainAt(int hz)
    {
        const auto tone = m_folder / ("tone" + std::to_string(hz) + ".wav");
        const auto recording = m_folder / ("heard" + std::to_string(hz) + ".wav");
        Output("sox -n -r 48000 -c 2 -b 16 '" + tone.string() + "' synth 1.6 sine " + std::to_string(hz) + " vol 0.1");
        {
            Child recorder({"pw-record", "--target", "test-headset", "-P", "{ stream.capture.sink = true }",
                            recording.string()},
                           m_folder / "record.log");
            std::this_thread::sleep_for(300ms);
            Output("pw-play --target gaming-headset-eq '" + tone.string() + "'");
            std::this_thread::sleep_for(300ms);
            recorder.Stop(SIGINT);
        }
        const auto played = Level(tone);
        const auto heard = Level(recording);
        if (!played || !heard)
            return std::nullopt;
        std::printf("tone %d Hz: played %.2f dB, heard %.2f dB\n", hz, *played, *heard);
        return *heard - *played;
    }

    TempFolder m_folder{"gd-pipewire"};
    std::unique_ptr<Child> m_daemon;
    std::unique_ptr<Child> m_bus;
    std::unique_ptr<Child> m_sessionManager;
    std::unique_ptr<AudioConfigLibrary> m_library;
    OsConfEndpoint m_playback{};
};

TEST_F(PipeWireEqualiser, TheFilterSinkPlaysTheCurveIntoTheHeadsetAndFollowsItsChanges)
{
    SetCurve({0, 0, 0, 0, 0, 6, 0, 0, 0, 0});
    ASSERT_TRUE(m_library->SetInt(m_playback, "Enable_EQ_GFX", 1));
    EXPECT_EQ(m_library->GetInt(m_playback, "Enable_EQ_GFX"), 1);

    const Json::Value dump = Dump();
    const Json::Value* sink = NodeNamed(dump, "gaming-headset-eq");
    ASSERT_TRUE(sink);
    EXPECT_EQ((*sink)["info"]["props"]["node.description"].asString(), "Gaming headset EQ");
    EXPECT_EQ((*sink)["info"]["props"]["media.class"].asString(), "Audio/Sink");
    const Json::Value* output = NodeNamed(dump, "gaming-headset-eq.output");
    ASSERT_TRUE(output);
    EXPECT_EQ((*output)["info"]["props"]["target.object"].asString(), "test-headset");
    const auto controls = Controls(*sink);
    for (int band = 1; band <= 10; ++band)
        EXPECT_DOUBLE_EQ(controls.at("eq_band_" + std::to_string(band) + ":Gain"), band == 6 ? 6.0 : 0.0) << band;
    EXPECT_DOUBLE_EQ(controls.at("eq_band_1:Freq"), 31.0);
    EXPECT_DOUBLE_EQ(controls.at("eq_band_6:Freq"), 1000.0);

    const auto boost = GainAt(1000);
    ASSERT_TRUE(boost);
    EXPECT_NEAR(*boost, 6.0, 1.0);

    // The curve changes while the sink plays.
    SetCurve({0, 0, -8, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_DOUBLE_EQ(Controls(*NodeNamed(Dump(), "gaming-headset-eq")).at("eq_band_3:Gain"), -8.0);
    const auto cut = GainAt(125);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(*cut, -8.0, 1.0);
    const auto flat = GainAt(1000);
    ASSERT_TRUE(flat);
    EXPECT_NEAR(*flat, 0.0, 1.0);

    ASSERT_TRUE(m_library->SetInt(m_playback, "Enable_EQ_GFX", 0));
    EXPECT_TRUE(WaitUntil([] { return NodeNamed(Dump(), "gaming-headset-eq") == nullptr; }));
}

TEST_F(PipeWireEqualiser, WithoutTheHeadsetsSinkTheCurveIsKeptButNothingPlays)
{
    ::setenv("GD_OSCONF_SINK", "no-such-sink", 1);
    ASSERT_EQ(m_library->CreateDeviceList(), 0);
    const auto playback = m_library->Endpoints(AudioFlow::Playback);
    ASSERT_EQ(playback.size(), 1u);
    EXPECT_TRUE(m_library->SetInt(playback.front(), "EQ_Slider2", 5));
    EXPECT_EQ(m_library->GetInt(playback.front(), "EQ_Slider2"), 5);
    EXPECT_FALSE(m_library->SetInt(playback.front(), "Enable_EQ_GFX", 1));
    EXPECT_EQ(m_library->GetInt(playback.front(), "Enable_EQ_GFX"), 0);
    EXPECT_EQ(NodeNamed(Dump(), "gaming-headset-eq"), nullptr);
}

} // namespace
