// The equaliser of the audio library against a real PipeWire daemon that the
// test starts in a private runtime folder, with a null sink as the headset and
// WirePlumber linking the streams. Tones are played through the equaliser's
// sink and recorded from the headset's monitor; sox measures them.
#include "PrivatePipeWire.h"

#include <array>

namespace {

using namespace privatepw;

// Each test starts from the base fixture's private daemon and library, and works on the single
// playback endpoint that SetUp keeps in m_playback.
class PipeWireEqualiser : public PrivatePipeWireTest {
protected:
    void SetUp() override
    {
        PrivatePipeWireTest::SetUp();
        // After a skipped or fatally failed base SetUp, m_library cannot be relied on, so SetUp
        // stops here; gtest then does not run the test body.
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto playback = m_library->Endpoints(AudioFlow::Playback);
        ASSERT_EQ(playback.size(), 1u);
        m_playback = playback.front();
        EXPECT_TRUE(m_library->Endpoints(AudioFlow::Recording).empty()) << "no card, no microphone";
    }

    // Slider n, for n from 1 to 10, takes gains[n-1]. An ASSERT inside this helper ends only
    // SetCurve itself, not the calling test.
    void SetCurve(const std::array<int, 10>& gains)
    {
        for (int band = 0; band < 10; ++band)
            ASSERT_TRUE(m_library->SetInt(m_playback, "EQ_Slider" + std::to_string(band + 1), gains[band])) << band;
    }

    // Plays a sine of `hz` through the equaliser's sink; the gain the headset received, in dB.
    std::optional<double> GainAt(int hz)
    {
        // The tone file is measured as well, as the reference, so the result is heard minus
        // played. For example, a tone played at -6 dB and heard at 0 dB gives +6.
        const auto tone = Tone("tone" + std::to_string(hz), hz, 2);
        // The headset's monitor is recorded while pw-play runs. pw-play targets the equaliser's
        // sink by node name, so the tone reaches the headset only through the filter.
        const auto recording = Record("heard" + std::to_string(hz), "test-headset", "stream.capture.sink = true", {},
                                      [&] { Output("pw-play --target gaming-headset-eq '" + tone.string() + "'"); });
        const auto played = Level(tone);
        const auto heard = Level(recording);
        // If either measurement fails, there is no value, and every caller ASSERTs on that.
        if (!played || !heard)
            return std::nullopt;
        std::printf("tone %d Hz: played %.2f dB, heard %.2f dB\n", hz, *played, *heard);
        return *heard - *played;
    }

    OsConfEndpoint m_playback{};
};

TEST_F(PipeWireEqualiser, TheFilterSinkPlaysTheCurveIntoTheHeadsetAndFollowsItsChanges)
{
    // Only band six, which is the 1000 Hz band according to the controls checked below, is raised
    // by 6 dB. A 1000 Hz tone should therefore come out about 6 dB louder.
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
    // Slider n maps to the filter's eq_band_n controls. They are checked here for all ten gains
    // and for two band frequencies.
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
    // The new curve reaches the running sink's controls. Band 3 is the band whose tone, 125 Hz, is
    // measured next.
    EXPECT_DOUBLE_EQ(Controls(*NodeNamed(Dump(), "gaming-headset-eq")).at("eq_band_3:Gain"), -8.0);
    const auto cut = GainAt(125);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(*cut, -8.0, 1.0);
    // 1000 Hz was boosted before and is now flat, which shows that the old band 6 gain was cleared
    // rather than kept.
    const auto flat = GainAt(1000);
    ASSERT_TRUE(flat);
    EXPECT_NEAR(*flat, 0.0, 1.0);

    ASSERT_TRUE(m_library->SetInt(m_playback, "Enable_EQ_GFX", 0));
    // The sink can take a moment to disappear after the equaliser is switched off, so the check
    // waits instead of looking once.
    EXPECT_TRUE(WaitUntil([] { return NodeNamed(Dump(), "gaming-headset-eq") == nullptr; }));
}

TEST_F(PipeWireEqualiser, WithoutTheHeadsetsSinkTheCurveIsKeptButNothingPlays)
{
    ::setenv("GD_OSCONF_SINK", "no-such-sink", 1);
    // The device list is built again after setenv, so that GD_OSCONF_SINK names no node. Sliders
    // are still stored, but enabling the equaliser is refused, reads back 0, and makes no sink.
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
