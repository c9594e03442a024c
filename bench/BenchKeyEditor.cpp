// The key editor's two costs a user feels, on a keyboard page built as the
// program builds it, against the emulated keyboard (offscreen):
//  - "Write to device" of the full key table with its macros: the time from
//    the click to the product's reply to the last report, against the number
//    of reports times the emulated link latency (target <= 1.2);
//  - the editor's response to a click on a key of the picture: the key's page
//    shown and painted (target <= 16 ms), also while a write is under way.
// Medians over GD_BENCH_REPEAT runs (default 7); GD_BENCH_LATENCY_MS sets the
// latency of each reply (default 4). The bare exchanges of the same count through
// the same link show what the emulator itself adds to the latency.
//
//     QT_QPA_PLATFORM=offscreen build-test/bin/bench_key_editor
#include "../tests/editors/KeyMacroFixture.h"

#include "editors/keys/KeyAssignmentCodec.h"
#include "hid/CommandSet.h"
#include "platform/DebugLog.h"
#include "sim/SimFaultPlan.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

int EnvInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

using Clock = std::chrono::steady_clock;

// When the first command left and the product's reply to the last report
// came ("命令" and "返回" lines of the debug output).
class Exchanges {
public:
    Exchanges()
    {
        SetDebugSink([this](std::string_view text) {
            const bool command = text.rfind("命令", 0) == 0;
            if (!command && text.rfind("返回", 0) != 0)
                return;
            std::lock_guard lock(m_mutex);
            if (command && m_first == Clock::time_point())
                m_first = Clock::now();
            if (!command)
                m_last = Clock::now();
        });
    }
    ~Exchanges() { SetDebugSink({}); }
    Clock::time_point First() const
    {
        std::lock_guard lock(m_mutex);
        return m_first;
    }
    Clock::time_point Last() const
    {
        std::lock_guard lock(m_mutex);
        return m_last;
    }

private:
    mutable std::mutex m_mutex;
    Clock::time_point m_first;
    Clock::time_point m_last;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class KeyEditorBench : public KeyMacroFixture {
protected:
    // Five keys play five macros of 100 events each; every other key keeps its function.
    void PrepareMacros()
    {
        CMacroStore store = StoredMacros();
        for (int m = 0; m < kMacros; ++m) {
            store.AddMacro();
            std::vector<MacroRow> rows;
            for (int e = 0; e < kEvents; ++e)
                rows.push_back({"20", e % 2 ? R"({"Type":10,"Button":4,"Action":"up"})"
                                            : R"({"Type":10,"Button":4,"Action":"down"})"});
            store.SaveMacro(rows);
        }
        OnModel([](CVarnokUSBDevice& model) {
            for (int m = 0; m < kMacros; ++m)
                model.StoreKeyFunction(1 + m, 0x70, static_cast<uint8_t>(m), 0);
        });
    }
    static constexpr int kMacros = 5;
    static constexpr int kEvents = 100;
};

TEST_F(KeyEditorBench, WriteToDeviceAgainstTheLinkLatency)
{
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    PrepareMacros();
    ASSERT_NO_FATAL_FAILURE(SelectKey(1));
    const int latency = EnvInt("GD_BENCH_LATENCY_MS", 4);
    const int repeat = EnvInt("GD_BENCH_REPEAT", 7);
    Product().Faults().Arm(SimFault{SimFaultKind::Delay, 0, static_cast<uint32_t>(latency), 0});
    std::vector<double> ratios, millis, starts;
    uint64_t reports = 0;
    for (int run = 0; run < repeat; ++run) {
        // Something to write: the key's function changes every run.
        ASSERT_NO_FATAL_FAILURE(ChoosePage(KeyAssignmentCodec::kMedia));
        ASSERT_NO_FATAL_FAILURE(Choose("keyset_media_combo", run % 10));
        Settle();
        Product().Trace().Clear();
        Exchanges exchanges;
        const Clock::time_point clicked = Clock::now();
        Click("key_butt_prosave");
        Settle();
        reports = Product().Trace().Recorded() / 2;  // each report and its reply
        const double ms = Ms(exchanges.Last() - clicked);
        millis.push_back(ms);
        starts.push_back(Ms(exchanges.First() - clicked));
        ratios.push_back(ms / (static_cast<double>(reports) * latency));
    }
    // The link's own floor: as many bare exchanges through the same emulated link.
    std::vector<double> floors;
    for (int run = 0; run < repeat; ++run) {
        double ms = 0;
        OnModel([&](CVarnokUSBDevice& model) {
            CommandSet commands(model.ChannelA());
            std::array<uint8_t, CommandSet::kInfoSize> info{};
            const Clock::time_point start = Clock::now();
            for (uint64_t r = 0; r < reports; ++r)
                commands.CMD_READ_INFO(info.data());
            ms = Ms(Clock::now() - start);
        });
        floors.push_back(ms);
    }
    std::printf("write to device: %llu reports, latency %d ms: click to last reply median %.1f ms (first command "
                "after %.2f ms); ratio to reports x latency %.3f (target <= 1.2); the same number of bare exchanges "
                "through the emulated link take %.1f ms (ratio %.3f)\n",
                static_cast<unsigned long long>(reports), latency, Median(millis), Median(starts), Median(ratios),
                Median(floors), Median(millis) / Median(floors));
}

TEST_F(KeyEditorBench, KeyClickResponse)
{
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    PrepareMacros();
    View().ShowFunctionPage(2);
    const int repeat = EnvInt("GD_BENCH_REPEAT", 7);
    // Keys of every kind of page: macro, keyboard key, media, factory function.
    const int keys[] = {1, 2, 3, 64, 30, 111, 120};
    const auto measure = [&](const char* what) {
        std::vector<double> millis;
        for (int run = 0; run < repeat; ++run)
            for (const int key : keys) {
                auto* button = qobject_cast<QAbstractButton*>(View().KeyButtons()[static_cast<size_t>(key)].data());
                QElapsedTimer timer;
                timer.start();
                button->click();
                // Shown: laid out and painted.
                Window()->repaint();
                millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            }
        std::printf("key click to its page shown (%s): median %.2f ms, slowest %.2f ms (target <= 16)\n", what,
                    Median(millis), *std::max_element(millis.begin(), millis.end()));
    };
    measure("idle");
    // A write through a slow link: the editor does not wait for it.
    Product().Faults().Arm(SimFault{SimFaultKind::Delay, 0, 20, 0});
    Click("key_butt_prosave");
    measure("while writing");
    Settle();
}

} // namespace
