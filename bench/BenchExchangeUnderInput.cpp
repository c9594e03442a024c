// 10 000 exchanges through CommandChannel while the emulated mouse sends 1000
// movement reports a second on the same node; every exchange must succeed.
// Now and then the program pauses until the channel's queue is full, as a
// program that was busy elsewhere between two commands.
#include "hid/CommandChannel.h"
#include "hid/CommandSet.h"
#include "hid/HidPath.h"
#include "sim/SimHidBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

// Iterations() below fixes the run at exactly this many exchanges.
constexpr int64_t kExchanges = 10000;
// Pauses happen when done is 0, 500, 1000 and so on: 20 pauses in 10 000 exchanges.
constexpr int64_t kPauseEvery = 500;

void BM_ExchangesUnderMouseInput(benchmark::State& state)
{
    SimHidBackend sim{{SimProductKind::Mouse}};
    SimProduct& mouse = sim.Product(SimProductKind::Mouse);
    mouse.Trace().SetEnabled(false);
    CommandChannel channel{sim};
    const HidNode& node = mouse.Node();
    if (!channel.Cable().Open(HidPath::Make(node.devicePath, node.vendorId, node.productId, node.interfaceNumber, 4),
                              true, true, true, false)) {
        state.SkipWithError("the emulated mouse did not open");
        return;
    }
    channel.SetMode(kChannelCable);
    channel.SetOpen(true);
    // state.range(0) is the Arg(1000) given below, the movement reports per second.
    sim.SetSpontaneousInput(SimProductKind::Mouse, static_cast<uint32_t>(state.range(0)));
    CommandSet commands(channel);
    uint8_t block[24];
    int64_t failed = 0;
    int64_t done = 0;
    for (auto _ : state) {
        // Timing is paused while the loop polls every 2 ms until the mouse's dropped-report count
        // changes, meaning its input queue overflowed, or until 2 s pass.
        if (done % kPauseEvery == 0) {
            state.PauseTiming();
            const auto dropped = mouse.DroppedInputReports();
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (mouse.DroppedInputReports() == dropped && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            state.ResumeTiming();
        }
        // Reads 24 bytes at an offset that cycles through 0, 128 and so on up to 896 as done goes
        // from 0 to 7.
        if (commands.CMD_READ_PARAMS(block, sizeof block, static_cast<uint16_t>((done % 8) * 128)) != kResultOk)
            ++failed;
        ++done;
    }
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["violations"] = mouse.Violations().Total();
    state.counters["input_dropped"] = static_cast<double>(mouse.DroppedInputReports());
    // kIsRate divides the count by the elapsed time, which is real time here.
    state.counters["exchanges/s"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
    if (failed > 0)
        state.SkipWithError("exchanges failed under spontaneous input");
}
// UseRealTime makes the rate count wall time, so waits for replies are included and not only this
// thread's CPU time.
BENCHMARK(BM_ExchangesUnderMouseInput)->Arg(1000)->Iterations(kExchanges)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
