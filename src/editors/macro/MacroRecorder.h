#pragma once

#include "editors/capture/MacroCapture.h"
#include "editors/macro/MacroActionModel.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// How recorded and hand-made events become action rows: the timing of a
// recording (1 the real time between events, 2 a fixed delay, 3 no delays),
// the four ways a recorded event lands (appended, before or after the
// selected row, or replacing its key or button: the press of the next key or
// button replaces the selected row and the other half of its press and
// release pair, so that the pair stays whole), the filter that drops a
// held key's repeats and a button message seen twice, and the rule that the
// time to the next event is stored on the earlier one.
class MacroRecorder {
public:
    enum class Handler { Append = 0, Before, After, Replace };
    enum Timing { kRealTime = 1, kFixedDelay = 2, kNoDelay = 3 };
    // Milliseconds of a monotonic clock.
    using Clock = std::function<uint32_t()>;

    static constexpr int kMaxRows = 4000;
    static constexpr uint32_t kMaxDelay = 65535;
    static constexpr uint32_t kDefaultFixedDelay = 50;
    // Hand-made events.
    static constexpr int kMove = 0x0200;

    explicit MacroRecorder(Clock clock = {});
    void SetClock(Clock clock);

    void Start(int timing);
    int TimingMode() const { return m_timing; }
    uint32_t FixedDelay() const { return m_fixedDelay; }
    void SetFixedDelay(uint32_t delay) { m_fixedDelay = std::min(delay, kMaxDelay); }

    // A recorded key or button. `selected` is the selected row (-1: none);
    // true when a row was added or changed, `selected` then names the row to
    // select. Replacing takes presses only.
    bool Key(Handler handler, const KeyInput& input, MacroActionModel& model, int& selected);
    bool Mouse(Handler handler, const MouseInput& input, const QRect& stopButton, MacroActionModel& model,
               int& selected);
    // A button or move inserted by hand after the selected row (after row 0
    // without one) with the fixed delay. Moves: variant 0-3 left, right, up,
    // down and the distance (0 to 255, a longer one is cut to 255); X buttons:
    // variant 0 forward, 1 back.
    bool Insert(int message, int variant, int distance, MacroActionModel& model, int& selected) const;

    // The row of the press or release that goes with row `row` (a key's or a
    // button's), -1 when there is none.
    static int PairOf(const MacroActionModel& model, int row);

private:
    bool Add(Handler handler, Json::Value event, MacroActionModel& model, int& selected);
    static bool Replace(const Json::Value& event, MacroActionModel& model, int selected);
    uint32_t Now() const;

    Clock m_clock;
    int m_timing = kRealTime;
    uint32_t m_fixedDelay = kDefaultFixedDelay;
    uint32_t m_lastTick = 0;
    bool m_recorded = false;
    std::array<std::optional<uint32_t>, 4> m_heldKey;  // per handler: the key that went down last
    std::array<int, 4> m_lastMessage{};              // per handler: the last button message taken
};
