// A lighting program streaming per-key colours to the emulated keyboard
// through the SDK server: UPDATELEDS at GD_BENCH_RATE per second (60) for
// GD_BENCH_SECONDS (20), each emulated reply GD_BENCH_LATENCY_MS late (4).
// Prints the colours that reach the keyboard's memory per second, the newest
// colour's delay to the keyboard (median, 95th percentile, worst) against one
// colour write of the keyboard, and the CPU share and wake-ups of the
// program's own threads (the emulator's and the bench's left out).
#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceManagerListener.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/DefaultDeviceModelFactory.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "platform/ThreadName.h"
#include "sdkserver/SdkProtocol.h"
#include "sdkserver/SdkServer.h"
#include "sdkserver/devices/DeviceSdkSource.h"
#include "sdkserver/devices/SdkProductController.h"
#include "sim/SimHidBackend.h"
#include "sim/SimProduct.h"

#include <QCoreApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Used as the page index passed to manager.Page below.
constexpr int kDevice = 1;  // the keyboard's option row

// Unset or empty gives the fallback; any other text is clamped to at least 1, so "0" or a
// non-number gives 1.
int EnvNumber(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::max(1, std::atoi(text)) : fallback;
}

struct ThreadTimes {
    double cpuSeconds = 0;
    long switches = 0;
};

// The program's threads: every thread but the emulator's and the bench's own.
ThreadTimes ProgramThreads()
{
    ThreadTimes times;
    // Clock ticks per second, used to turn the tick counts in stat into seconds.
    const long ticks = ::sysconf(_SC_CLK_TCK);
    DIR* tasks = ::opendir("/proc/self/task");
    // If the task folder cannot be opened, the result is zero time and zero switches.
    if (!tasks)
        return times;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string folder = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream commFile(folder + "/comm");
        std::string name;
        std::getline(commFile, name);
        // Threads named by the emulator (gd-sim…) and by this program's helper threads (bench-…)
        // are left out; the main thread is counted.
        if (name.starts_with("gd-sim") || name.starts_with("bench-"))
            continue;
        std::ifstream statFile(folder + "/stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        // The thread name in stat sits in parentheses and may hold spaces, so parsing starts after
        // the last ')'; close + 2 skips ") " and lands on field 3.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        unsigned long user = 0, system = 0;
        // Fields are numbered from 3 here; fields 14 and 15 are user and system time in clock
        // ticks.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                user = std::stoul(field);
            if (i == 15)
                system = std::stoul(field);
        }
        times.cpuSeconds += static_cast<double>(user + system) / static_cast<double>(ticks);
        std::ifstream status(folder + "/status");
        std::string line;
        // Voluntary and nonvoluntary switches are summed into one count.
        while (std::getline(status, line))
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                times.switches += std::stol(line.substr(line.find(':') + 1));
    }
    ::closedir(tasks);
    return times;
}

// Appends the value as four bytes, least significant first.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Header: the four magic bytes, then the index, the packet id and the data length, each as a
// 4-byte little-endian value, followed by the data.
std::vector<uint8_t> Packet(uint32_t index, uint32_t id, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out = {'O', 'R', 'G', 'B'};
    PutU32(out, index);
    PutU32(out, id);
    PutU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Every key's colour carries the update's number (red low byte, green high byte).
std::vector<uint8_t> Colours(size_t leds, uint32_t number)
{
    std::vector<uint8_t> data;
    // The first value counts the whole block: itself (4), the LED count (2) and 4 bytes per LED;
    // 100 LEDs give 406.
    PutU32(data, static_cast<uint32_t>(4 + 2 + 4 * leds));
    data.push_back(static_cast<uint8_t>(leds));
    data.push_back(static_cast<uint8_t>(leds >> 8));
    for (size_t i = 0; i < leds; ++i) {
        // Red holds the low byte of the number and green the high byte; blue is always 0x40, which
        // the watch thread checks for; the fourth byte is 0.
        data.push_back(static_cast<uint8_t>(number));
        data.push_back(static_cast<uint8_t>(number >> 8));
        data.push_back(0x40);
        data.push_back(0);
    }
    return data;
}

// MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE; the loop resends
// what remains after a partial send, and any result of 0 or less returns false.
bool SendAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Takes the sorted copy's entry at round(p × (n − 1)); with n = 5 and p = 0.95 that is 3.8 + 0.5 =
// 4.3, so index 4; p = 1 gives the largest value.
double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5))];
}

// Each page gets its listed profile selected when the manager creates it.
class SelectProfiles : public DeviceManagerListener {
public:
    void PageCreated(int /*deviceIndex*/, DeviceSession& page) override
    {
        page.Run([](CVarnokUSBDevice& model) { model.SelectListedProfile(); });
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = EnvNumber("GD_BENCH_SECONDS", 20);
    const int rate = EnvNumber("GD_BENCH_RATE", 60);
    // Unlike the other settings, this one takes 0, and then no delay fault is armed below.
    const int latency = std::getenv("GD_BENCH_LATENCY_MS") ? std::atoi(std::getenv("GD_BENCH_LATENCY_MS")) : 4;

    // A per-process data folder for the models, removed at the end of main.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("gd-bench-sdk-" + std::to_string(::getpid()));
    SimHidBackend sim({SimProductKind::Keyboard});
    if (latency > 0)
        sim.Product(SimProductKind::Keyboard).Faults().Arm(SimFault{SimFaultKind::Delay, 0, static_cast<uint32_t>(latency), 0});
    const CDataFolders folders(data.string());
    // Each model the manager creates gets the bench's data folders before it is used.
    auto factory = [&](DeviceKind kind, HidBackend& backend) {
        DeviceModel model = DefaultDeviceModelFactory::Create(kind, backend);
        if (model.device)
            model.device->SetDataFolders(folders);
        return model;
    };
    SelectProfiles listener;
    CDeviceManager manager(sim, factory, &listener);
    manager.PreCreatePages();
    manager.SetWindowShown(false);
    manager.ScanNow();
    manager.StartDiscovery();
    DeviceSdkSource source(manager, sim);
    SdkServer server(source);
    SdkServerOptions options;
    options.firstPort = 47420;
    options.lastPort = 47520;
    if (!server.Start(options)) {
        std::fprintf(stderr, "%s\n", server.ErrorText().c_str());
        return 1;
    }
    // The SDK source follows the manager's devices for the server at a 100 ms interval.
    source.Watch(&server, std::chrono::milliseconds(100));

    // Until the keyboard is listed.
    const auto setUp = Clock::now() + std::chrono::seconds(10);
    size_t leds = 0;
    // Events are pumped for up to 10 s until the source lists a controller; its LED count sizes
    // every colour packet.
    while (Clock::now() < setUp && leds == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (const auto list = source.Controllers(); !list->empty())
            leds = list->front().leds.size();
    }
    if (leds == 0) {
        std::fprintf(stderr, "the keyboard was not set up\n");
        return 1;
    }
    DeviceSession& page = *manager.Page(kDevice);
    // A reference dynamic_cast throws std::bad_cast if the page's model is not a keyboard.
    auto& keyboard = dynamic_cast<CVarnokKeyboardDevice&>(page.Model());
    // The key written last: the highest LED number (the write is whole once it arrived).
    size_t watchedLed = 0;
    size_t watchedKey = 0;
    // Maps keys to LED numbers, with 0xFF meaning no LED; the loop keeps the key with the highest
    // LED number, and >= lets a later key win a tie.
    const auto numbers = keyboard.LogicalKeys().Leds();
    for (const size_t key : SdkProductController::KeyboardLedKeys())
        if (key < numbers.size() && numbers[key] != 0xFF && numbers[key] >= watchedLed) {
            watchedLed = numbers[key];
            watchedKey = key;
        }

    // One colour write of the keyboard, as the stream makes them (the median of five).
    double writeMs = 0;
    {
        std::atomic<bool> done{false};
        std::vector<double> writes;
        // The first callback runs on the model and the second signals the end; the main thread
        // pumps events until done, and only then reads writes.
        page.Lighting().Run(
            [&](CVarnokUSBDevice& model) {
                LightInfoRecord record = model.GetLightInfoRecord();
                // The custom effect is selected before the timed colour writes.
                record.selectItem = CVarnokKeyboardDevice::kCustomEffect;
                model.ApplyLightingEdit(record);
                for (uint8_t i = 0; i < 5; ++i) {
                    const auto start = Clock::now();
                    // Blue is 3, not 0x40, so the watch thread ignores these test colours.
                    dynamic_cast<CVarnokKeyboardDevice&>(model).ShowKeyColours({{watchedKey, Rgb{i, 2, 3}}});
                    writes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                }
            },
            [&] { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        writeMs = Percentile(writes, 0.5);
    }

    std::mutex lock;
    // sentAt[k − 1] holds when update k was sent; the client and the watch thread share it under
    // lock.
    std::vector<Clock::time_point> sentAt;
    std::atomic<bool> stop{false};
    std::vector<double> delays;
    uint32_t reached = 0;

    std::thread client([&] {
        NameThisThread("bench-client");
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.Port());
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return;
        }
        // Custom mode is requested once before the colour stream starts.
        SendAll(fd, Packet(0, static_cast<uint32_t>(SdkPacketId::SetCustomMode), {}));
        // At 60 per second the period is 16 666 666 ns.
        const auto period = std::chrono::nanoseconds(1'000'000'000 / rate);
        // sleep_until an absolute deadline keeps delays from adding up; a late send makes the next
        // sends go out back to back until the stream is on time again.
        auto next = Clock::now();
        for (uint32_t number = 1; !stop; ++number) {
            {
                std::lock_guard guard(lock);
                // The send time is recorded before the packet goes out, so sentAt holds an entry
                // for a number before that number can reach the keyboard's memory.
                sentAt.push_back(Clock::now());
            }
            if (!SendAll(fd, Packet(0, static_cast<uint32_t>(SdkPacketId::UpdateLeds), Colours(leds, number))))
                break;
            next += period;
            std::this_thread::sleep_until(next);
        }
        ::close(fd);
    });
    // Watches the keyboard's memory for the newest number.
    std::thread watch([&] {
        NameThisThread("bench-watch");
        SimMemory& memory = sim.Product(SimProductKind::Keyboard).Memory();
        uint32_t last = 0;
        while (!stop) {
            uint8_t rgb[3] = {};
            // Reads the three colour bytes of the watched LED, stored at LED number × 3.
            memory.Read(SimRegion::KeyColors, watchedLed * 3, rgb, 3);
            const uint32_t number = rgb[0] | static_cast<uint32_t>(rgb[1]) << 8;
            // Only bench colours count, and only when the number changes; the sentAt.size() check
            // drops numbers with no recorded send time.
            if (rgb[2] == 0x40 && number != last) {
                const auto now = Clock::now();
                std::lock_guard guard(lock);
                if (number <= sentAt.size()) {
                    delays.push_back(std::chrono::duration<double, std::milli>(now - sentAt[number - 1]).count());
                    ++reached;
                }
                last = number;
            }
            // Polling every 250 µs sets the resolution of the measured delays.
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    });

    // The CPU and switch figures cover only the time the event loop runs, from before exec to
    // after it returns.
    const ThreadTimes before = ProgramThreads();
    const auto started = Clock::now();
    // The event loop ends after the configured number of seconds.
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    const ThreadTimes after = ProgramThreads();
    // Stop is set after the second snapshot, so the client and watch threads leave their loops and
    // can be joined.
    stop = true;
    client.join();
    watch.join();
    server.Stop();
    manager.StopDiscovery();

    std::lock_guard guard(lock);
    std::printf("updates sent %zu (%.1f/s), reached the keyboard %u (%.1f/s)\n", sentAt.size(),
                static_cast<double>(sentAt.size()) / elapsed, reached, reached / elapsed);
    std::printf("one colour write of the keyboard %.1f ms (emulated reply latency %d ms)\n", writeMs, latency);
    std::printf("newest colour's delay to the keyboard: median %.1f ms, 95th %.1f ms, worst %.1f ms\n",
                Percentile(delays, 0.5), Percentile(delays, 0.95), Percentile(delays, 1.0));
    // The share of one core is the CPU time gained over the elapsed wall time; "wake-ups" counts
    // both kinds of context switch.
    std::printf("program threads: CPU %.2f %% of a core, %.0f wake-ups/s\n",
                100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed,
                static_cast<double>(after.switches - before.switches) / elapsed);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove_all(data, ec);
    return 0;
}
