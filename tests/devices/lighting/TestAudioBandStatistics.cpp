/*
 * Tests AudioBandStatistics, which takes packets of exactly kSamples samples and keeps per-group
 * running means and spreads of each sample's difference from the same place in the packet before.
 * Every third full packet, it returns one value per band. The last test feeds those bands to
 * KeyboardAudioMeter to check that a tone makes the keyboard beat and silence does not.
 */
#include "devices/lighting/AudioBandStatistics.h"
#include "devices/lighting/KeyboardAudioMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Packet = std::vector<int32_t>;

// A full-length packet with every sample set to the same value, so every group sees the same
// difference.
Packet Filled(int32_t value) { return Packet(AudioBandStatistics::kSamples, value); }

// A tone: amplitude × sin, the phase moving by `step` radians per sample and
// by the packet's length between packets.
Packet Tone(double amplitude, double step, int packet)
{
    Packet samples(AudioBandStatistics::kSamples);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int32_t>(
            amplitude * std::sin(step * static_cast<double>(static_cast<size_t>(packet) * samples.size() + i)));
    return samples;
}

} // namespace

TEST(AudioBandStatistics, EveryThirdPacketGivesTheRunningMeansOfTheDifferences)
{
    AudioBandStatistics statistics;
    // Differences: 100, 0, 100 at every place (the first packet against zeros).
    EXPECT_FALSE(statistics.Feed(Filled(100)));
    EXPECT_DOUBLE_EQ(statistics.Means()[0], 100.0);        // (0 + 20 × 100) / 20
    EXPECT_DOUBLE_EQ(statistics.Spreads()[0], 0.0);
    EXPECT_FALSE(statistics.Feed(Filled(100)));
    EXPECT_DOUBLE_EQ(statistics.Means()[0], 5.0);          // (100 + 0) / 20
    // The spread is the sample standard deviation over twenty values that each lie 5 from the
    // mean: sqrt(20 × 25 / 19).
    EXPECT_DOUBLE_EQ(statistics.Spreads()[0], std::sqrt(20 * 25.0 / 19));
    const auto bands = statistics.Feed(Filled(0));
    ASSERT_TRUE(bands);
    for (const int32_t band : *bands)
        EXPECT_EQ(band, 100);                             // (5 + 2000) / 20 = 100.25
    // After the bands the count starts again. The fourth and sixth full packets give nothing, the
    // 499-sample packet between them is skipped, and the seventh is the third counted one, so it
    // gives bands.
    EXPECT_FALSE(statistics.Feed(Filled(0)));
    EXPECT_FALSE(statistics.Feed(Packet(499, 7))) << "a short packet is not counted";
    EXPECT_FALSE(statistics.Feed(Filled(0)));
    EXPECT_TRUE(statistics.Feed(Filled(0)));
}

// Group g covers samples g × kGroupSize up to the next group. Filling it with g makes each group's
// first difference, against zeros, equal g, so each mean shows that the groups do not mix.
TEST(AudioBandStatistics, EachGroupTakesItsOwnTwentySamplesAndExtremesStayInRange)
{
    AudioBandStatistics statistics;
    Packet samples(AudioBandStatistics::kSamples, 0);
    for (size_t g = 0; g < AudioBandStatistics::kGroups; ++g)
        for (size_t i = 0; i < AudioBandStatistics::kGroupSize; ++i)
            samples[g * AudioBandStatistics::kGroupSize + i] = static_cast<int32_t>(g);
    statistics.Feed(samples);
    for (size_t g = 0; g < AudioBandStatistics::kGroups; ++g)
        EXPECT_DOUBLE_EQ(statistics.Means()[g], static_cast<double>(g));

    AudioBandStatistics extremes;
    // Moving between INT32_MIN and INT32_MAX gives differences of 4294967295, beyond int32, so the
    // bands must not wrap below zero.
    for (const int32_t value : {INT32_MIN, INT32_MAX, INT32_MIN}) {
        const auto bands = extremes.Feed(Filled(value));
        if (!bands)
            continue;
        for (const int32_t band : *bands)
            EXPECT_GE(band, 0);
    }
}

// The keyboard's beats follow the music and stop in silence.
TEST(AudioBandStatistics, ATonesBandsMakeTheKeyboardBeatAndSilenceDoesNot)
{
    struct Case { const char* what; double amplitude; bool beats; };
    // Each packet carries the tone on from where the last one ended. 90 packets give 30 sets of
    // bands for the meter.
    const Case cases[] = {{"tone", 4000, true}, {"quiet tone", 400, true}, {"silence", 0, false}};
    for (const Case& c : cases) {
        AudioBandStatistics statistics;
        KeyboardAudioMeter meter;
        int beats = 0;
        for (int packet = 0; packet < 90; ++packet)
            if (const auto bands = statistics.Feed(Tone(c.amplitude, 0.07, packet)))
                beats += meter.Feed(*bands, AudioBandStatistics::kLevel) ? 1 : 0;
        EXPECT_EQ(beats > 0, c.beats) << c.what << ": " << beats;
    }
}
