/*
 * Drives OsConfSession with in-memory mixer controls and effects to check which property reaches
 * which control and what every refusal leaves untouched. A session is built from a factory that
 * returns the card mixer, or null for no card, and optionally one that returns effects.
 * CreateDeviceList must run before DeviceCount and DeviceById. The endpoint records from
 * DeviceById go back into PropertyControl with a property name, a fixed-size value buffer, an
 * optional channel array and the get or set flag. Plain volume and mute names reach the
 * microphone, AA-prefixed ones the monitor, and equaliser, surround and voice properties their
 * effects.
 */
#include "HeadsetMixer.h"
#include "MixerControl.h"
#include "OsConfSession.h"
#include "platform/AudioConfigLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

// A mixer control that remembers what was set on it.
class MemoryControl final : public MixerControl {
public:
    // The get test changes only the monitor, so these defaults are the microphone's expected
    // answers there and a value read from the wrong control fails.
    DbRange range{-20.0, 10.0, 0.5};
    double db = -4.5;
    float scalar = 0.25f;
    bool muted = false;
    // Starts at a channel no test passes, so an unchanged value shows the control was never
    // reached.
    int lastChannel = 99;
    // Counts every set, so a test can prove that a refused call left the mixer alone.
    int writes = 0;

    std::optional<DbRange> Range() override { return range; }
    // The comma operator records the channel first and then returns the stored value.
    std::optional<double> GetDb(int channel) override { return lastChannel = channel, db; }
    bool SetDb(int channel, double value) override { return Wrote(channel), db = value, true; }
    std::optional<float> GetScalar(int channel) override { return lastChannel = channel, scalar; }
    bool SetScalar(int channel, float value) override { return Wrote(channel), scalar = value, true; }
    std::optional<bool> GetMuted() override { return muted; }
    // Mute takes no channel, so -1 is recorded for it.
    bool SetMuted(bool value) override { return Wrote(-1), muted = value, true; }

private:
    void Wrote(int channel)
    {
        lastChannel = channel;
        ++writes;
    }
};

// Holds pointers without owning them; the fixture's controls outlive every mixer its factory
// makes. A null monitor is a card without one.
class MemoryMixer final : public HeadsetMixer {
public:
    MemoryMixer(MemoryControl* microphone, MemoryControl* monitor) : m_microphone(microphone), m_monitor(monitor) {}
    MixerControl* Microphone() override { return m_microphone; }
    MixerControl* Monitor() override { return m_monitor; }
    void Refresh() override {}

private:
    MemoryControl* m_microphone;
    MemoryControl* m_monitor;
};

using Buffer = std::array<std::uint8_t, OSCONF_VALUE_BUFFER_SIZE>;

// Reads up to the first NUL, so the buffer must hold one. The get test relies on the session
// clearing the buffer's tail for this.
std::string Text(const Buffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.data()));
}

// memcpy reads the first sizeof(T) bytes without alignment or aliasing concerns for float and
// int32 words.
template <typename T>
T Word(const Buffer& buffer)
{
    T word{};
    std::memcpy(&word, buffer.data(), sizeof word);
    return word;
}

template <typename T>
Buffer WithWord(T word)
{
    // Zeroing first leaves the bytes after the word at zero.
    Buffer buffer{};
    std::memcpy(buffer.data(), &word, sizeof word);
    return buffer;
}

Buffer WithText(const std::string& text)
{
    // The rest stays zero, which terminates the text; the text must be shorter than the buffer for
    // a terminator to remain.
    Buffer buffer{};
    std::memcpy(buffer.data(), text.data(), text.size());
    return buffer;
}

class OsConfSessionTest : public ::testing::Test {
protected:
    // The factory reads withMonitor each time it is called, not at construction, so a test can
    // clear it and call Start again to get a mixer without a monitor.
    OsConfSessionTest()
        : session([this] { return std::make_unique<MemoryMixer>(&microphone, withMonitor ? &monitor : nullptr); })
    {
    }

    void SetUp() override { Start(); }

    void Start()
    {
        ASSERT_EQ(session.CreateDeviceList(), 0);
        ASSERT_EQ(session.DeviceById(OSCONF_FLOW_PLAYBACK, 0, &playback), 0);
        ASSERT_EQ(session.DeviceById(OSCONF_FLOW_RECORDING, 0, &recording), 0);
    }

    std::int32_t Call(const OsConfEndpoint& endpoint, const char* name, Buffer& value, std::int32_t set,
                      std::optional<std::int32_t> channel = std::nullopt)
    {
        // Only the first word carries the channel and the others are zero. Without a channel, a
        // null pointer is passed in place of the array.
        std::array<std::int32_t, OSCONF_CHANNEL_WORDS> words{channel.value_or(0)};
        return session.PropertyControl(endpoint, name, value.data(), channel ? words.data() : nullptr, set);
    }

    MemoryControl microphone;
    MemoryControl monitor;
    bool withMonitor = true;
    // Declared after the controls and withMonitor, so those exist before the session and are
    // destroyed after it.
    OsConfSession session;
    OsConfEndpoint playback{};
    OsConfEndpoint recording{};
};

TEST(OsConfSessionNoCard, ListsNoEndpointsAndFailsCalls)
{
    // A null mixer means no card: the device list still builds, but both flows list zero endpoints
    // and every property call fails.
    OsConfSession session([] { return std::unique_ptr<HeadsetMixer>(); });
    ASSERT_EQ(session.CreateDeviceList(), 0);
    for (const std::int32_t flow : {OSCONF_FLOW_PLAYBACK, OSCONF_FLOW_RECORDING}) {
        std::int32_t count = -1;
        EXPECT_EQ(session.DeviceCount(flow, &count), 0);
        EXPECT_EQ(count, 0);
        OsConfEndpoint record{};
        EXPECT_NE(session.DeviceById(flow, 0, &record), 0);
    }
    Buffer value{};
    EXPECT_NE(session.PropertyControl({2, OSCONF_KIND_MICROPHONE, 1, 0}, "MuteControl", value.data(), nullptr, 0), 0);
}

TEST_F(OsConfSessionTest, ListsOneActiveSpeakerAndOneMicrophoneThatTheProgramChooses)
{
    std::int32_t count = 0;
    ASSERT_EQ(session.DeviceCount(OSCONF_FLOW_PLAYBACK, &count), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(session.DeviceCount(OSCONF_FLOW_RECORDING, &count), 0);
    EXPECT_EQ(count, 1);
    // The program's own choosers must pick the one listed endpoint, so they accept what the
    // session reports.
    EXPECT_EQ(ChoosePlaybackEndpoint(std::array{playback})->id, playback.id);
    EXPECT_EQ(ChooseRecordingEndpoint(std::array{recording})->id, recording.id);
    // An unknown flow and a null count pointer are both refused.
    EXPECT_NE(session.DeviceCount(2, &count), 0);
    EXPECT_NE(session.DeviceCount(OSCONF_FLOW_PLAYBACK, nullptr), 0);
}

TEST_F(OsConfSessionTest, SupportFeatureHasSevenFieldsAndNoVoiceChanger)
{
    for (const auto& endpoint : {playback, recording}) {
        Buffer value{};
        ASSERT_EQ(Call(endpoint, "GetSupportFeature", value, OSCONF_PROPERTY_GET), 0);
        const auto features = ParseSupportFeature(Text(value));
        ASSERT_TRUE(features.has_value()) << Text(value);
        // With no effects factory, the 0x20000 bit of field0 must be clear on both endpoints.
        EXPECT_EQ(features->field0 & 0x20000, 0);
    }
}

TEST_F(OsConfSessionTest, GetsAnswerFromTheMicrophoneOrTheMonitor)
{
    // Values unlike the microphone defaults make each AA property prove that it read the monitor.
    monitor.range = {-30.0, 0.0, 1.0};
    monitor.db = -7.0;
    monitor.scalar = 0.75f;
    monitor.muted = true;
    struct Case {
        const char* name;
        std::optional<std::int32_t> channel;
        std::string text;        // expected text, or
        std::optional<float> scalar; // expected float, or
        std::optional<std::int32_t> word;
    };
    // dB ranges and volumes come back as text with no trailing zeros (10, -4.5, 0.5), scalar
    // volumes as a float word and mutes as an int32 0 or 1. Volume reads take a channel, -1 for
    // the microphone and 0 for the monitor here, while ranges and mutes take none. In each case a
    // set scalar is checked first, then a word, else the text.
    const std::vector<Case> cases{
        {"GetMaxVol", {}, "10", {}, {}},
        {"GetMinVol", {}, "-20", {}, {}},
        {"GetVolStep", {}, "0.5", {}, {}},
        {"VolumeControl", -1, "-4.5", {}, {}},
        {"VolumeScalarControl", -1, "", 0.25f, {}},
        {"MuteControl", {}, "", {}, 0},
        {"GetAAMaxVol", {}, "0", {}, {}},
        {"GetAAMinVol", {}, "-30", {}, {}},
        {"GetAAVolStep", {}, "1", {}, {}},
        {"AAVolumeControl", 0, "-7", {}, {}},
        {"AAVolumeScalarControl", 0, "", 0.75f, {}},
        {"AAMuteControl", {}, "", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer value;
        // The 0xEE fill exposes leftover bytes: the last byte must be 0 afterwards, so the session
        // clears the whole buffer, not just what it writes.
        value.fill(0xEE);
        ASSERT_EQ(Call(recording, c.name, value, OSCONF_PROPERTY_GET, c.channel), 0);
        if (c.scalar)
            EXPECT_EQ(Word<float>(value), *c.scalar);
        else if (c.word)
            EXPECT_EQ(Word<std::int32_t>(value), *c.word);
        else
            EXPECT_EQ(Text(value), c.text);
        EXPECT_EQ(value.back(), 0) << "the rest of the buffer is cleared";
    }
}

TEST_F(OsConfSessionTest, SetsReachTheRightControlWithTheChannel)
{
    // A dB volume is set from text and the channel is passed on unchanged. Scalar volumes take a
    // float word and mutes an int32.
    Buffer value = WithText("-12.25");
    ASSERT_EQ(Call(recording, "VolumeControl", value, OSCONF_PROPERTY_SET, -1), 0);
    EXPECT_EQ(microphone.db, -12.25);
    EXPECT_EQ(microphone.lastChannel, -1);

    value = WithWord(0.5f);
    ASSERT_EQ(Call(recording, "AAVolumeScalarControl", value, OSCONF_PROPERTY_SET, 0), 0);
    EXPECT_EQ(monitor.scalar, 0.5f);
    EXPECT_EQ(monitor.lastChannel, 0);

    value = WithWord(std::int32_t{1});
    // MuteControl reaches only the microphone, and the monitor's mute stays false.
    ASSERT_EQ(Call(recording, "MuteControl", value, OSCONF_PROPERTY_SET), 0);
    EXPECT_TRUE(microphone.muted);
    EXPECT_FALSE(monitor.muted);

    value = WithWord(std::int32_t{1});
    EXPECT_NE(Call(recording, "GetMaxVol", value, OSCONF_PROPERTY_SET), 0) << "ranges are read-only";
}

TEST_F(OsConfSessionTest, DspAndUnknownPropertiesFailOnBothEndpoints)
{
    // Without an effects factory, every DSP name, an unknown name and the empty name fail for get
    // and for set on both endpoints.
    const char* names[] = {"Enable_EQ_GFX", "EQ_Slider1", "EQ_Slider10", "Enable_MAGICVOICE", "Enable_MICECHO",
                           "MagicVoice_Selection", "Enable_ENC_LFX", "VirtualSurroundEffectControl",
                           "Enable_RFX_GFX", "RFX_ENVIRONMENT", "RFX_ROOMSIZE", "NoSuchProperty", ""};
    for (const char* name : names) {
        for (const auto& endpoint : {playback, recording}) {
            for (const std::int32_t set : {OSCONF_PROPERTY_GET, OSCONF_PROPERTY_SET}) {
                Buffer value{};
                EXPECT_NE(Call(endpoint, name, value, set), 0) << name;
            }
        }
    }
    Buffer value{};
    EXPECT_NE(Call(playback, "MuteControl", value, OSCONF_PROPERTY_GET), 0) << "the microphone is on the recording side";
    // None of the refused calls may have written to either control.
    EXPECT_EQ(microphone.writes + monitor.writes, 0);
}

TEST_F(OsConfSessionTest, BadArgumentsFailAndLeaveTheMixerAlone)
{
    Buffer value = WithWord(std::int32_t{1});
    // A copy with state 0 must be refused although its id still matches a listed endpoint.
    OsConfEndpoint stale = recording;
    stale.state = 0;
    EXPECT_NE(Call(stale, "MuteControl", value, OSCONF_PROPERTY_SET), 0);
    EXPECT_NE(session.PropertyControl(recording, nullptr, value.data(), nullptr, OSCONF_PROPERTY_SET), 0);
    EXPECT_NE(session.PropertyControl(recording, "MuteControl", nullptr, nullptr, OSCONF_PROPERTY_SET), 0);
    EXPECT_NE(Call(recording, "MuteControl", value, 2), 0);

    struct Case {
        const char* name;
        Buffer value;
    };
    // Mutes take only 0 or 1. Scalar volumes refuse 1.5 and NaN. dB text must parse to a finite
    // number, so a word, empty text and inf all fail.
    const std::vector<Case> badValues{
        {"MuteControl", WithWord(std::int32_t{2})},
        {"AAMuteControl", WithWord(std::int32_t{-1})},
        {"VolumeScalarControl", WithWord(1.5f)},
        {"VolumeScalarControl", WithWord(std::numeric_limits<float>::quiet_NaN())},
        {"VolumeControl", WithText("loud")},
        {"VolumeControl", WithText("")},
        {"AAVolumeControl", WithText("inf")},
    };
    // Copied because Call takes a non-const Buffer.
    for (auto c : badValues)
        EXPECT_NE(Call(recording, c.name, c.value, OSCONF_PROPERTY_SET, -1), 0) << c.name;

    // A value of -3 followed only by spaces, with no NUL, must still parse, so the session bounds
    // its read by the buffer's size. This is the only write of the test, hence the one write
    // counted.
    Buffer unterminated;
    unterminated.fill(' ');
    unterminated[0] = '-';
    unterminated[1] = '3';
    EXPECT_EQ(Call(recording, "VolumeControl", unterminated, OSCONF_PROPERTY_SET, -1), 0)
        << "a text without terminator is read only up to the buffer's end";
    EXPECT_EQ(microphone.db, -3.0);
    EXPECT_EQ(microphone.writes, 1);
    EXPECT_EQ(monitor.writes, 0);
}

TEST_F(OsConfSessionTest, MonitorPropertiesFailWhenTheCardHasNoMonitor)
{
    // Start rebuilds the list with a monitorless mixer. AA properties then fail, while the
    // microphone's still work.
    withMonitor = false;
    Start();
    Buffer value{};
    EXPECT_NE(Call(recording, "GetAAMaxVol", value, OSCONF_PROPERTY_GET), 0);
    EXPECT_NE(Call(recording, "AAMuteControl", value, OSCONF_PROPERTY_GET), 0);
    EXPECT_EQ(Call(recording, "GetMaxVol", value, OSCONF_PROPERTY_GET), 0);
}

} // namespace

namespace {

// An equaliser that keeps what it is told and plays when `plays` says so.
class MemoryEqualiser final : public HeadsetEqualiser {
public:
    // With `plays` false, Enable(true) reports failure and leaves enabled false; Enable(false)
    // succeeds either way.
    bool plays = true;
    bool enabled = false;
    std::array<double, kBands> gains{};

    bool Enable(bool on) override
    {
        enabled = on && plays;
        return !on || plays;
    }
    bool Enabled() const override { return enabled; }
    // at() throws on a band outside kBands, so a wrongly mapped slider fails the test instead of
    // writing out of bounds.
    bool SetGain(int band, double db) override { return gains.at(static_cast<size_t>(band)) = db, true; }
    std::optional<double> Gain(int band) const override { return gains.at(static_cast<size_t>(band)); }
};

} // namespace

TEST(OsConfSessionEqualiser, BandsAndTheSwitchReachTheEqualiserOnThePlaybackEndpointOnly)
{
    // Points at the equaliser that the session owns through Effects, so it is valid only while the
    // session lives.
    MemoryEqualiser* equaliser = nullptr;
    OsConfSession session([] { return std::unique_ptr<HeadsetMixer>(); }, [&equaliser] {
        OsConfSession::Effects effects;
        auto made = std::make_unique<MemoryEqualiser>();
        equaliser = made.get();
        effects.equaliser = std::move(made);
        return effects;
    });
    ASSERT_EQ(session.CreateDeviceList(), 0);
    std::int32_t count = -1;
    // With no card, nothing is listed for recording, yet the equaliser still gives a playback
    // endpoint.
    ASSERT_EQ(session.DeviceCount(OSCONF_FLOW_RECORDING, &count), 0);
    EXPECT_EQ(count, 0) << "no card, no microphone";
    OsConfEndpoint playback{};
    ASSERT_EQ(session.DeviceById(OSCONF_FLOW_PLAYBACK, 0, &playback), 0);
    ASSERT_TRUE(equaliser);

    struct Case {
        const char* name;
        std::int32_t value;
        std::int32_t result;
    };
    // Sliders 1 to 10 map to bands 0 to 9. Slider 0, slider 11, a leading zero or no number at all
    // are unsupported names. A gain of 20 is accepted and 21 is a bad argument, which leaves band
    // 4 at 20. The switch takes only 0 or 1.
    const Case cases[] = {
        {"EQ_Slider1", 7, 0},   {"EQ_Slider10", -13, 0}, {"EQ_Slider5", 20, 0},  {"EQ_Slider5", 21, OsConfSession::kBadArgument},
        {"EQ_Slider0", 1, OsConfSession::kUnsupported},  {"EQ_Slider11", 1, OsConfSession::kUnsupported},
        {"EQ_Slider01", 1, OsConfSession::kUnsupported}, {"EQ_Slider", 1, OsConfSession::kUnsupported},
        {"Enable_EQ_GFX", 2, OsConfSession::kBadArgument}, {"Enable_EQ_GFX", 1, 0},
    };
    for (const Case& c : cases) {
        Buffer value = WithWord(c.value);
        EXPECT_EQ(session.PropertyControl(playback, c.name, value.data(), nullptr, OSCONF_PROPERTY_SET), c.result)
            << c.name << " " << c.value;
    }
    EXPECT_DOUBLE_EQ(equaliser->gains[0], 7);
    EXPECT_DOUBLE_EQ(equaliser->gains[9], -13);
    EXPECT_DOUBLE_EQ(equaliser->gains[4], 20);
    EXPECT_TRUE(equaliser->enabled);
    Buffer value{};
    // Reading a slider back gives its gain as an int32 word.
    ASSERT_EQ(session.PropertyControl(playback, "EQ_Slider10", value.data(), nullptr, OSCONF_PROPERTY_GET), 0);
    EXPECT_EQ(Word<std::int32_t>(value), -13);

    // Without the headset's output the switch fails and the gains stay kept.
    equaliser->plays = false;
    value = WithWord(std::int32_t{1});
    EXPECT_NE(session.PropertyControl(playback, "Enable_EQ_GFX", value.data(), nullptr, OSCONF_PROPERTY_SET), 0);
    // The get reports 0, matching the equaliser's own flag, which the failed Enable left false.
    ASSERT_EQ(session.PropertyControl(playback, "Enable_EQ_GFX", value.data(), nullptr, OSCONF_PROPERTY_GET), 0);
    EXPECT_EQ(Word<std::int32_t>(value), 0);
}

namespace {

// A voice changer that keeps what it is told; `available` says whether its plugins are there.
class MemoryVoiceChanger final : public HeadsetVoiceChanger {
public:
    // Without its plugins, SetVoice still stores the voice but returns false, and Enable(true)
    // fails.
    bool available = true;
    bool enabled = false;
    int voice = kMan;

    bool Available() const override { return available; }
    bool Enable(bool on) override
    {
        enabled = on && available;
        return !on || available;
    }
    bool Enabled() const override { return enabled; }
    // The comma operator stores the voice before returning availability.
    bool SetVoice(int v) override { return voice = v, available; }
    int CurrentVoice() const override { return voice; }
};

class MemorySurround final : public HeadsetSurround {
public:
    bool available = true;
    bool enabled = false;

    bool Available() const override { return available; }
    bool Enable(bool on) override
    {
        enabled = on && available;
        return !on || available;
    }
    bool Enabled() const override { return enabled; }
};

// A session with a voice changer and a surround but no card mixer.
class OsConfSessionEffects : public ::testing::Test {
protected:
    // The factory copies voiceAvailable and surroundAvailable on each run and repoints voice and
    // surround at the newest objects, so a test sets the flags before calling Start.
    OsConfSessionEffects()
        : session([] { return std::unique_ptr<HeadsetMixer>(); }, [this] {
              OsConfSession::Effects effects;
              auto v = std::make_unique<MemoryVoiceChanger>();
              auto s = std::make_unique<MemorySurround>();
              v->available = voiceAvailable;
              s->available = surroundAvailable;
              voice = v.get();
              surround = s.get();
              effects.voice = std::move(v);
              effects.surround = std::move(s);
              return effects;
          })
    {
    }

    void Start()
    {
        ASSERT_EQ(session.CreateDeviceList(), 0);
        ASSERT_EQ(session.DeviceById(OSCONF_FLOW_PLAYBACK, 0, &playback), 0);
        // There is no card, so the recording endpoint exists only because of the voice changer.
        ASSERT_EQ(session.DeviceById(OSCONF_FLOW_RECORDING, 0, &recording), 0) << "the voice changer's microphone";
    }
    // A null channel sends no channel array.
    std::int32_t Set(const OsConfEndpoint& endpoint, const char* name, std::int32_t word,
                     const std::int32_t* channel = nullptr)
    {
        Buffer value = WithWord(word);
        return session.PropertyControl(endpoint, name, value.data(), channel, OSCONF_PROPERTY_SET);
    }
    std::optional<std::int32_t> Get(const OsConfEndpoint& endpoint, const char* name,
                                    const std::int32_t* channel = nullptr)
    {
        Buffer value{};
        if (session.PropertyControl(endpoint, name, value.data(), channel, OSCONF_PROPERTY_GET) != 0)
            return std::nullopt;
        return Word<std::int32_t>(value);
    }
    // Returns field0 of the parsed answer, or -1 after flagging a failed parse.
    std::int64_t Features(const OsConfEndpoint& endpoint)
    {
        Buffer value{};
        EXPECT_EQ(session.PropertyControl(endpoint, "GetSupportFeature", value.data(), nullptr, OSCONF_PROPERTY_GET), 0);
        const auto features = ParseSupportFeature(Text(value));
        EXPECT_TRUE(features.has_value()) << Text(value);
        return features ? features->field0 : -1;
    }

    bool voiceAvailable = true;
    bool surroundAvailable = true;
    MemoryVoiceChanger* voice = nullptr;
    MemorySurround* surround = nullptr;
    OsConfSession session;
    OsConfEndpoint playback{};
    OsConfEndpoint recording{};
    // Its first word names the headphone surround effect, which the surround switch requires.
    const std::array<std::int32_t, OSCONF_CHANNEL_WORDS> headphones{OsConfSession::kHeadphoneSurround, -1, 0, 0};
};

} // namespace

TEST_F(OsConfSessionEffects, TheFeatureNumbersSayWhichEffectsCanPlay)
{
    struct Case {
        bool voice;
        bool surround;
    };
    // Each pass calls Start again with new availability. Recording must report only the voice
    // changer bit and playback only the surround bit.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "voice " << c.voice << " surround " << c.surround);
        voiceAvailable = c.voice;
        surroundAvailable = c.surround;
        Start();
        EXPECT_EQ(Features(recording), c.voice ? OSCONF_FEATURE_VOICE_CHANGER : 0);
        EXPECT_EQ(Features(playback), c.surround ? OSCONF_FEATURE_VIRTUAL_SURROUND : 0);
    }
}

TEST_F(OsConfSessionEffects, TheVoiceChangerFollowsItsTwoProperties)
{
    Start();
    struct Case {
        const char* name;
        std::int32_t value;
        std::int32_t result;
    };
    // Voice 3 is accepted, while 4 and -1 are bad arguments, as is a switch value of 2. The last
    // selection, 2, made after enabling, is what the gets read.
    const Case cases[] = {
        {"MagicVoice_Selection", 3, 0},
        {"MagicVoice_Selection", 4, OsConfSession::kBadArgument},
        {"MagicVoice_Selection", -1, OsConfSession::kBadArgument},
        {"Enable_MAGICVOICE", 2, OsConfSession::kBadArgument},
        {"Enable_MAGICVOICE", 1, 0},
        {"MagicVoice_Selection", 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Set(recording, c.name, c.value), c.result) << c.name << " " << c.value;
    EXPECT_TRUE(voice->enabled);
    EXPECT_EQ(Get(recording, "MagicVoice_Selection"), 2);
    EXPECT_EQ(Get(recording, "Enable_MAGICVOICE"), 1);
    EXPECT_NE(Set(playback, "Enable_MAGICVOICE", 1), 0) << "the voice changer is on the recording side";
    EXPECT_FALSE(Get(recording, "MuteControl").has_value()) << "no card, no mixer";

    // Without its plugins the voice is kept but nothing plays.
    voice->available = false;
    // The selection returns kMixerFailed yet is stored, as the get of 0 shows. Switching off
    // succeeds and switching on fails.
    EXPECT_EQ(Set(recording, "MagicVoice_Selection", 0), OsConfSession::kMixerFailed);
    EXPECT_EQ(Get(recording, "MagicVoice_Selection"), 0);
    EXPECT_EQ(Set(recording, "Enable_MAGICVOICE", 0), 0);
    EXPECT_EQ(Set(recording, "Enable_MAGICVOICE", 1), OsConfSession::kMixerFailed);
    EXPECT_EQ(Get(recording, "Enable_MAGICVOICE"), 0);
}

TEST_F(OsConfSessionEffects, TheSurroundSwitchIsTheHeadphoneEffectOfThePlaybackEndpoint)
{
    Start();
    const std::array<std::int32_t, OSCONF_CHANNEL_WORDS> otherEffect{5, -1, 0, 0};
    // The switch needs a channel array whose first word is kHeadphoneSurround; with none or
    // another effect it is unsupported. A value of 2 is a bad argument and leaves the surround
    // off.
    EXPECT_EQ(Set(playback, "VirtualSurroundEffectControl", 1), OsConfSession::kUnsupported) << "no effect named";
    EXPECT_EQ(Set(playback, "VirtualSurroundEffectControl", 1, otherEffect.data()), OsConfSession::kUnsupported);
    EXPECT_EQ(Set(playback, "VirtualSurroundEffectControl", 2, headphones.data()), OsConfSession::kBadArgument);
    EXPECT_FALSE(surround->enabled);
    EXPECT_EQ(Set(playback, "VirtualSurroundEffectControl", 1, headphones.data()), 0);
    EXPECT_TRUE(surround->enabled);
    EXPECT_EQ(Get(playback, "VirtualSurroundEffectControl", headphones.data()), 1);
    // Surround belongs to the playback endpoint only.
    EXPECT_NE(Set(recording, "VirtualSurroundEffectControl", 1, headphones.data()), 0);

    surround->available = false;
    // Without the plugins, switching off succeeds, while switching on returns kMixerFailed and the
    // get reads 0.
    EXPECT_EQ(Set(playback, "VirtualSurroundEffectControl", 0, headphones.data()), 0);
    EXPECT_EQ(Set(playback, "VirtualSurroundEffectControl", 1, headphones.data()), OsConfSession::kMixerFailed);
    EXPECT_EQ(Get(playback, "VirtualSurroundEffectControl", headphones.data()), 0);
}
