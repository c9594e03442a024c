// How long UpdateThread::Stop() takes while the name lookup of the update
// server hangs (a resolver that never answers); the bound is 500 ms. This
// program links HangingNameLookup in place of the C library's getaddrinfo.
#include "HangingNameLookup.h"

#include "update/UpdateItemBuilder.h"
#include "update/UpdateThread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

void BM_StopDuringHangingLookup(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gd-bench-update-stop";
    std::filesystem::create_directories(folder);
    const auto items = ItemsToQuery(BuildUpdateItems({{0x320F, 0x221C, 0x0105}}, 1005));
    double worst = 0;
    for (auto _ : state) {
        UpdateThread thread({std::string("http://") + HangingNameLookup::kHost + "/", {}, folder});
        thread.Start(items);
        if (!HangingNameLookup::WaitForBlocked(1, 10s)) {
            state.SkipWithError("the name lookup did not start");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        thread.Stop();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        worst = std::max(worst, took.count());
        HangingNameLookup::Release();
        HangingNameLookup::WaitForBlocked(0, 10s);
    }
    state.counters["worst_ms"] = worst * 1000;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StopDuringHangingLookup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
