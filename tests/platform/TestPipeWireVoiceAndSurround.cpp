// The voice changer and the virtual surround of the audio library against a
// real PipeWire daemon (see PrivatePipeWire.h): a tone talked into the test's
// microphone is recorded from the voice changer's source, and tones on single
// channels of the surround sink are recorded from the headset's monitor.
#include "PrivatePipeWire.h"

#include <array>

// The surround loads PipeWire's filter-chain module into this program; what
// that module leaves allocated when it is unloaded can only be reported from
// an unmapped library, with no frame of this project's code to look at. The
// leak check is off for this program alone; address errors still stop it.
extern "C" int __lsan_is_turned_off();
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

using namespace privatepw;

constexpr const char* kVoiceSource = "gaming-headset-voice";
constexpr const char* kSurroundSink = "gaming-headset-surround";
constexpr const char* kMicrophone = "test-headset-mic";
constexpr std::array<int32_t, 3> kHeadphoneSurround{4, -1, 0};

class PipeWireVoiceAndSurround : public PrivatePipeWireTest {
protected:
    void SetUp() override
    {
        ::setenv("GD_OSCONF_SOURCE", kMicrophone, 1);
        // The plugins of the system folders.
        ::unsetenv("LADSPA_PATH");
        PrivatePipeWireTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto playback = m_library->Endpoints(AudioFlow::Playback);
        const auto recording = m_library->Endpoints(AudioFlow::Recording);
        ASSERT_EQ(playback.size(), 1u);
        ASSERT_EQ(recording.size(), 1u) << "the microphone's voice changer, without a card";
        m_playback = playback.front();
        m_recording = recording.front();
    }

    // The first number of "GetSupportFeature".
    int64_t Features(const OsConfEndpoint& endpoint)
    {
        const auto text = m_library->GetText(endpoint, "GetSupportFeature");
        const auto features = text ? ParseSupportFeature(*text) : std::nullopt;
        return features ? features->field0 : -1;
    }

    // Talks the tone into the microphone (a player linked to it by hand, as
    // the session manager links nothing into a source) while `source` (the
    // default source when empty) is recorded.
    std::filesystem::path Talk(const std::string& name, const std::filesystem::path& tone, const std::string& source)
    {
        return Record(name, source, "", {"--channels", "1"}, [&] {
            const std::string talker = "test-talker-" + name;
            Child player({"pw-play", "-P", "{ node.autoconnect = false node.name = " + talker + " }", "--channels", "1",
                          tone.string()},
                         File(name + ".play.log"));
            EXPECT_TRUE(WaitUntil([&] {
                return Output("pw-link " + talker + ":output_MONO " + kMicrophone + ":input_MONO").empty();
            }, 3s));
            std::this_thread::sleep_for(1700ms);
        });
    }

    // Plays the tone on one channel of the 7.1 sink; the headset's two ears as recorded.
    std::filesystem::path PlaySurround(const std::string& name, const std::filesystem::path& mono, int channel)
    {
        std::string remix;
        for (int c = 1; c <= 8; ++c)
            remix += c == channel ? " 1" : " 0";
        const auto tone = File(name + "-71.wav");
        Output("sox '" + mono.string() + "' -c 8 '" + tone.string() + "' remix" + remix);
        return Record(name, "test-headset", "stream.capture.sink = true", {}, [&] {
            Output(std::string("pw-play --target ") + kSurroundSink
                   + " --channels 8 --channel-map FL,FR,FC,LFE,RL,RR,SL,SR '" + tone.string() + "'");
        });
    }

    OsConfEndpoint m_playback{};
    OsConfEndpoint m_recording{};
};

TEST_F(PipeWireVoiceAndSurround, EachVoiceChangesTheMicrophoneAsItsNameSaysAndOffGivesItBackUnchanged)
{
    for (const char* plugin : {"ladspa-rubberband.so", "ringmod_1188.so"})
        if (!std::filesystem::exists(std::filesystem::path("/usr/lib/ladspa") / plugin))
            GTEST_SKIP() << plugin << " is not installed (rubberband-ladspa and swh-plugins; "
                                      "scripts/install-deps.sh installs them)";
    ASSERT_EQ(Features(m_recording) & OSCONF_FEATURE_VOICE_CHANGER, OSCONF_FEATURE_VOICE_CHANGER);
    const auto tone = Tone("talk", 300);
    const auto played = Level(tone);
    const auto playedShare = Level(tone, 1, "sinc 280-320");
    ASSERT_TRUE(played && playedShare);

    ASSERT_TRUE(m_library->SetInt(m_recording, "MagicVoice_Selection", 0));
    ASSERT_TRUE(m_library->SetInt(m_recording, "Enable_MAGICVOICE", 1));
    EXPECT_EQ(m_library->GetInt(m_recording, "Enable_MAGICVOICE"), 1);
    ASSERT_TRUE(NodeExists(kVoiceSource));
    // Programs that record the default microphone get the changed voice.
    ASSERT_TRUE(WaitUntil([] { return IsDefault("source", kVoiceSource); }));

    // The voices follow one another while the source plays, as the page picks them.
    struct Case {
        const char* voice;
        int32_t selection;
        double lowest;   // Hz
        double highest;  // Hz
        bool robot;
    };
    const Case cases[] = {
        {"Man", 0, 200, 270, false},
        {"Woman", 1, 340, 420, false},
        {"Child", 2, 430, 520, false},
        {"Robot", 3, 0, 1e9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice);
        ASSERT_TRUE(m_library->SetInt(m_recording, "MagicVoice_Selection", c.selection));
        const auto heard = Talk(c.voice, tone, "");
        const auto frequency = RoughFrequency(heard);
        const auto level = Level(heard);
        // The share of the talked tone's own frequency in what comes out.
        const auto share = Level(heard, 1, "sinc 280-320");
        ASSERT_TRUE(frequency && level && share);
        std::printf("%s: %.0f Hz, %.2f dB, at 300 Hz %.2f dB\n", c.voice, *frequency, *level, *share);
        EXPECT_GE(*frequency, c.lowest);
        EXPECT_LE(*frequency, c.highest);
        if (c.robot)
            EXPECT_LT(*share - *level, -10.0) << "ring modulation moves the tone away from its frequency";
        else
            EXPECT_NEAR(*level, *played, 3.0);
    }

    ASSERT_TRUE(m_library->SetInt(m_recording, "Enable_MAGICVOICE", 0));
    EXPECT_TRUE(WaitUntil([] { return !NodeExists(kVoiceSource); }));
    ASSERT_TRUE(WaitUntil([] { return IsDefault("source", kMicrophone); }));
    const auto plain = Talk("off", tone, "");
    const auto frequency = RoughFrequency(plain);
    const auto level = Level(plain);
    ASSERT_TRUE(frequency && level);
    EXPECT_NEAR(*frequency, 300.0, 5.0);
    EXPECT_NEAR(*level, *played, 1.0);
}

TEST_F(PipeWireVoiceAndSurround, TheSurroundPutsEachChannelOnItsSideAndOffPlaysStraightToTheHeadset)
{
    EXPECT_EQ(Features(m_playback) & OSCONF_FEATURE_VIRTUAL_SURROUND, OSCONF_FEATURE_VIRTUAL_SURROUND);
    ASSERT_TRUE(m_library->SetInt(m_playback, "VirtualSurroundEffectControl", 1, kHeadphoneSurround));
    const Json::Value dump = Dump();
    const Json::Value* sink = NodeNamed(dump, kSurroundSink);
    ASSERT_TRUE(sink);
    EXPECT_EQ((*sink)["info"]["props"]["media.class"].asString(), "Audio/Sink");
    EXPECT_EQ((*sink)["info"]["props"]["audio.channels"].asInt(), 8);
    const Json::Value* output = NodeNamed(dump, std::string(kSurroundSink) + ".output");
    ASSERT_TRUE(output);
    EXPECT_EQ((*output)["info"]["props"]["target.object"].asString(), "test-headset");

    const auto tone = Tone("surround", 1000);
    struct Case {
        const char* channel;
        int index;  // 1-based, in the sink's order FL FR FC LFE RL RR SL SR
        int louder; // 1 left, 2 right
    };
    for (const Case& c : {Case{"rear-left", 5, 1}, Case{"front-right", 2, 2}}) {
        SCOPED_TRACE(c.channel);
        const auto heard = PlaySurround(c.channel, tone, c.index);
        const auto left = Level(heard, 1);
        const auto right = Level(heard, 2);
        ASSERT_TRUE(left && right);
        std::printf("%s: left %.2f dB, right %.2f dB\n", c.channel, *left, *right);
        const double louder = c.louder == 1 ? *left - *right : *right - *left;
        EXPECT_GT(louder, 3.0);
    }

    ASSERT_TRUE(m_library->SetInt(m_playback, "VirtualSurroundEffectControl", 0, kHeadphoneSurround));
    EXPECT_TRUE(WaitUntil([] { return !NodeExists(kSurroundSink); }));
    ASSERT_TRUE(WaitUntil([] { return IsDefault("sink", "test-headset"); }));
    const auto stereo = Tone("stereo", 1000, 2);
    const auto heard = Record("plain", "test-headset", "stream.capture.sink = true", {},
                              [&] { Output("pw-play '" + stereo.string() + "'"); });
    const auto played = Level(stereo);
    for (int ear = 1; ear <= 2; ++ear) {
        const auto level = Level(heard, ear);
        ASSERT_TRUE(played && level);
        EXPECT_NEAR(*level, *played, 1.0) << "ear " << ear;
    }
}

TEST_F(PipeWireVoiceAndSurround, WithoutThePluginsTheVoiceIsKeptAndTheFeatureIsNotOffered)
{
    ::setenv("LADSPA_PATH", File("no-plugins").c_str(), 1);
    ASSERT_EQ(m_library->CreateDeviceList(), 0);
    ::unsetenv("LADSPA_PATH");
    const auto recording = m_library->Endpoints(AudioFlow::Recording);
    ASSERT_EQ(recording.size(), 1u);
    EXPECT_EQ(Features(recording.front()) & OSCONF_FEATURE_VOICE_CHANGER, 0);
    EXPECT_FALSE(m_library->SetInt(recording.front(), "MagicVoice_Selection", 3));
    EXPECT_EQ(m_library->GetInt(recording.front(), "MagicVoice_Selection"), 3);
    EXPECT_FALSE(m_library->SetInt(recording.front(), "Enable_MAGICVOICE", 1));
    EXPECT_EQ(m_library->GetInt(recording.front(), "Enable_MAGICVOICE"), 0);
    EXPECT_FALSE(NodeExists(kVoiceSource));
}

} // namespace
