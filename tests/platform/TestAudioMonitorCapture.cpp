/*
 * Tests AudioMonitorCapture, which reports captured packets and failures through two handlers.
 * Heard records both under one mutex, so the test thread can poll them while the capture delivers.
 * Eventually polls a condition every 5 ms up to a limit. The cases cover no server at all, a
 * private sound server playing and stopping a tone, and a server stopped mid-capture.
 */
#include "PrivateSoundServer.h"

#include "platform/AudioMonitorCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// What a capture reported: the packets' loudness and the failures.
struct Heard {
    std::mutex mutex;
    uint64_t packets = 0;
    double lastLoudness = 0;  // mean absolute sample of the last packet
    std::vector<AudioMonitorCapture::Failure> failures;

    AudioMonitorCapture::Handlers Handlers()
    {
        return {[this](std::span<const int32_t> packet) {
                    // Loudness is the mean absolute sample, for example the packet {100, -300}
                    // gives 200.
                    double sum = 0;
                    for (const int32_t sample : packet)
                        sum += std::abs(sample);
                    std::lock_guard lock(mutex);
                    ++packets;
                    lastLoudness = sum / static_cast<double>(packet.size());
                },
                [this](AudioMonitorCapture::Failure failure) {
                    std::lock_guard lock(mutex);
                    failures.push_back(failure);
                }};
    }
    uint64_t Packets() { std::lock_guard lock(mutex); return packets; }
    double Loudness() { std::lock_guard lock(mutex); return lastLoudness; }
    std::vector<AudioMonitorCapture::Failure> Failures() { std::lock_guard lock(mutex); return failures; }
};

template <class Pred>
bool Eventually(Pred pred, int seconds = 10)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!pred()) {
        // Past the limit it gives up without evaluating the condition again.
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST(AudioMonitorCapture, WithoutASoundServerItSaysSoOnceAndHearsNothing)
{
    TempFolder nowhere{"gd-no-pulse"};
    Heard heard;
    // The address points into an empty temporary folder, so no server socket exists there.
    AudioMonitorCapture capture(heard.Handlers(), "unix:" + (nowhere / "native").string());
    capture.Start();
    capture.Start();  // running already: nothing more
    ASSERT_TRUE(Eventually([&] { return !heard.Failures().empty(); }));
    EXPECT_TRUE(capture.Running()) << "it stays, silent, until stopped";
    capture.Stop();
    // Exactly one NoServer is reported, even though Start was called twice and the wait lasted.
    EXPECT_EQ(heard.Failures(), std::vector<AudioMonitorCapture::Failure>{AudioMonitorCapture::Failure::NoServer});
    EXPECT_EQ(heard.Packets(), 0u);
    EXPECT_FALSE(capture.Running());
}

TEST(AudioMonitorCapture, HearsWhatTheDefaultOutputPlaysOnlyWhileStarted)
{
    if (!PrivateSoundServer::Available())
        GTEST_SKIP() << "no " << PrivateSoundServer::kProgram << " to start";
    PrivateSoundServer server;
    ASSERT_TRUE(server.Start()) << "see " << server.Log();
    EXPECT_EQ(server.RecordStreams(), 0);

    Heard heard;
    AudioMonitorCapture capture(heard.Handlers(), server.Server());
    capture.Start();
    ASSERT_TRUE(Eventually([&] { return heard.Packets() > 10; })) << "see " << server.Log();
    EXPECT_EQ(server.RecordStreams(), 1);
    // A threshold of 50 counts as silence, while the tone must rise above 3000.
    EXPECT_LT(heard.Loudness(), 50.0) << "nothing plays yet";

    server.StartTone();
    ASSERT_TRUE(Eventually([&] { return heard.Loudness() > 3000.0; })) << heard.Loudness();
    server.StopTone();
    ASSERT_TRUE(Eventually([&] { return heard.Loudness() < 50.0; })) << heard.Loudness();

    capture.Stop();
    // RecordStreams went from 0 to 1 when capture started, so 0 here shows that Stop removed the
    // stream.
    EXPECT_EQ(server.RecordStreams(), 0) << "nothing is captured once stopped";
    EXPECT_TRUE(heard.Failures().empty());
}

TEST(AudioMonitorCapture, AServerThatGoesAwayIsReportedOnce)
{
    if (!PrivateSoundServer::Available())
        GTEST_SKIP() << "no " << PrivateSoundServer::kProgram << " to start";
    PrivateSoundServer server;
    ASSERT_TRUE(server.Start()) << "see " << server.Log();
    Heard heard;
    AudioMonitorCapture capture(heard.Handlers(), server.Server());
    capture.Start();
    ASSERT_TRUE(Eventually([&] { return heard.Packets() > 0; }));
    server.Stop();
    ASSERT_TRUE(Eventually([&] { return !heard.Failures().empty(); }));
    // A snapshot taken after the loss. An equal count after Stop shows that no packets arrived
    // once the server was gone.
    const uint64_t packets = heard.Packets();
    capture.Stop();
    EXPECT_EQ(heard.Failures(), std::vector<AudioMonitorCapture::Failure>{AudioMonitorCapture::Failure::Lost});
    EXPECT_EQ(heard.Packets(), packets);
}
