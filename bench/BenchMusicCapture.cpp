// CPU and wake-ups of the music capture thread while it hears a tone from a
// private sound server (a null sink as the default output), with the band
// statistics the program runs per packet.
//   bench_music_capture [SECONDS] [ROUNDS]
// Each round prints the capture thread's CPU time as a share of one core and
// its voluntary context switches per second; the medians follow. Target: at
// most 1 % of a core while capturing. Before Start and after Stop there is
// no capture thread at all (checked here through /proc).
#include "PrivateSoundServer.h"

#include "devices/lighting/AudioBandStatistics.h"
#include "platform/AudioMonitorCapture.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>

namespace {

// Threads of this process named `name`.
int ThreadsNamed(const std::string& name)
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    return count;
}

struct ThreadUsage {
    double cpuSeconds = 0;
    long wakeups = 0;  // voluntary context switches
};

// The calling thread's own figures.
ThreadUsage OwnUsage()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9, usage.ru_nvcsw};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (seconds <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [SECONDS] [ROUNDS]\n", argv[0]);
        return 2;
    }
    if (!PrivateSoundServer::Available()) {
        std::fprintf(stderr, "no %s to start\n", PrivateSoundServer::kProgram);
        return 1;
    }
    PrivateSoundServer server;
    if (!server.Start()) {
        std::fprintf(stderr, "the sound server did not start; see %s\n", server.Log().c_str());
        return 1;
    }
    server.StartTone();

    std::vector<double> shares;
    std::vector<double> wakeRates;
    for (int round = 0; round < rounds; ++round) {
        std::mutex mutex;
        ThreadUsage first;
        ThreadUsage last;
        bool started = false;
        uint64_t packets = 0;
        AudioBandStatistics statistics;
        AudioMonitorCapture capture(
            {[&](std::span<const int32_t> packet) {
                 (void)statistics.Feed(packet);
                 const ThreadUsage now = OwnUsage();
                 std::lock_guard lock(mutex);
                 if (!started) {
                     first = now;
                     started = true;
                 }
                 last = now;
                 ++packets;
             },
             [](AudioMonitorCapture::Failure) { std::fprintf(stderr, "the capture failed\n"); }},
            server.Server());
        if (ThreadsNamed("gd-audio") != 0) {
            std::fprintf(stderr, "a capture thread runs before Start\n");
            return 1;
        }
        capture.Start();
        const auto begin = std::chrono::steady_clock::now();
        // Wait for the first packet, then measure between the first and the last.
        while (true) {
            {
                std::lock_guard lock(mutex);
                if (started)
                    break;
            }
            if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(10)) {
                std::fprintf(stderr, "no packet within 10 s\n");
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const auto measureBegin = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        ThreadUsage a;
        ThreadUsage b;
        uint64_t heard = 0;
        {
            std::lock_guard lock(mutex);
            a = first;
            b = last;
            heard = packets;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - measureBegin).count();
        capture.Stop();
        if (ThreadsNamed("gd-audio") != 0) {
            std::fprintf(stderr, "the capture thread outlives Stop\n");
            return 1;
        }
        const double share = 100.0 * (b.cpuSeconds - a.cpuSeconds) / wall;
        const double wakeRate = static_cast<double>(b.wakeups - a.wakeups) / wall;
        shares.push_back(share);
        wakeRates.push_back(wakeRate);
        std::printf("round %d: %.3f %% of a core, %.1f wake-ups/s, %.1f packets/s\n", round + 1, share, wakeRate,
                    static_cast<double>(heard) / wall);
    }
    server.StopTone();
    std::printf("median: %.3f %% of a core, %.1f wake-ups/s (target <= 1 %%); no capture thread before Start or "
                "after Stop\n",
                Median(shares), Median(wakeRates));
    return 0;
}
