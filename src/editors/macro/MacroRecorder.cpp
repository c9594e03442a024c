/*
 * Turns captured key and mouse input into macro events in the action model: appended, inserted
 * before or after the selected row, or replacing the selected event's key or button together with
 * its pair. Per-handler slots drop a held key's repeats and repeated mouse messages. Start sets
 * the timing mode and the clock base that real-time gaps are measured from. Add writes each gap
 * onto the earlier row, while Insert builds an event from a menu choice with the fixed delay and
 * no clock.
 */
#include "editors/macro/MacroRecorder.h"

#include "editors/capture/NativeScanCode.h"
#include "editors/keys/KeyNameTable.h"
#include "editors/keys/KeyScanTable.h"
#include "editors/macro/MouseActionTable.h"
#include "profiles/JsonAccess.h"

#include <algorithm>
#include <chrono>
#include <tuple>

namespace {

// The high bit of a table row's eventByte marks a press; the low seven bits are the event type.
constexpr uint8_t kDownBit = 0x80;
constexpr int kModifierEvent = 9;
constexpr int kKeyEvent = 10;
constexpr int kButtonEvent = 1;

Json::Value Event(int type, int button, bool down)
{
    Json::Value event(Json::objectValue);
    event["Type"] = type;
    event["Button"] = button;
    event["Action"] = down ? "down" : "up";
    return event;
}

// Builds the event a mouse table row describes, with the type and direction taken from its
// eventByte and the button supplied by the caller.
Json::Value TableEvent(int row, int button)
{
    const MouseActionTable::Row& r = MouseActionTable::At(row);
    return Event(r.eventByte & 0x7F, button, (r.eventByte & kDownBit) != 0);
}

// The handler's value indexes the per-handler arrays, so each handler filters its own repeats.
size_t Slot(MacroRecorder::Handler handler) { return static_cast<size_t>(handler); }

} // namespace

MacroRecorder::MacroRecorder(Clock clock) { SetClock(std::move(clock)); }

void MacroRecorder::SetClock(Clock clock)
{
    // Without a clock, steady_clock milliseconds are truncated to 32 bits; since the gaps are
    // unsigned differences, they stay right across a wraparound.
    m_clock = clock ? std::move(clock) : Clock([] {
        using namespace std::chrono;
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    });
}

uint32_t MacroRecorder::Now() const { return m_clock(); }

void MacroRecorder::Start(int timing)
{
    m_timing = timing;
    // Real-time gaps are measured from this moment until the first event arrives.
    m_lastTick = Now();
}

bool MacroRecorder::Key(Handler handler, const KeyInput& input, MacroActionModel& model, int& selected)
{
    // Repeats of a held key go first, whether the table knows the key or not.
    std::optional<uint32_t>& held = m_heldKey[Slot(handler)];
    // A press of the key already held is a repeat and is dropped; a release clears the slot only
    // if it is that held key.
    if (input.down) {
        if (held == input.nativeScanCode)
            return false;
        held = input.nativeScanCode;
    } else if (held == input.nativeScanCode) {
        held.reset();
    }
    const auto scan = NativeScanCode::FromNative(input.nativeScanCode);
    const int row = scan ? KeyScanTable::Find(*scan) : -1;
    // Keys the scan table doesn't know are dropped, but only after the repeat bookkeeping.
    if (row < 0)
        return false;
    const auto function = KeyNameTable::Function(row);
    // A nonzero third function entry makes a key event with that code; otherwise the second entry
    // becomes a modifier event.
    const Json::Value event = function[2] != 0 ? Event(kKeyEvent, function[2], input.down)
                                               : Event(kModifierEvent, function[1], input.down);
    // Only presses replace; a release returns false so the pair isn't changed twice.
    if (handler == Handler::Replace)
        return input.down && Replace(event, model, selected);
    return Add(handler, event, model, selected);
}

bool MacroRecorder::Mouse(Handler handler, const MouseInput& input, const QRect& stopButton, MacroActionModel& model,
                          int& selected)
{
    int row = MouseActionTable::ButtonRow(input.message);
    if (input.message == CMacroCapture::kXDown || input.message == CMacroCapture::kXUp) {
        // X button 2 maps to the forward rows and 1 to the back rows; the release row is the one
        // after the press row, for example kBackDown + 1.
        const int first = input.xButton == 2 ? MouseActionTable::kForwardDown
                          : input.xButton == 1 ? MouseActionTable::kBackDown
                                               : -1;
        row = first < 0 ? -1 : first + (input.message == CMacroCapture::kXUp ? 1 : 0);
    }
    if (row < 0)
        return false;
    int& last = m_lastMessage[Slot(handler)];
    // The same message twice in a row for this handler is ignored, so a held button records once.
    if (last == input.message)
        return false;
    last = input.message;
    // The click that stops the recording is not part of it.
    const bool left = input.message == CMacroCapture::kLeftDown || input.message == CMacroCapture::kLeftUp;
    if (left && stopButton.contains(input.screen))
        return false;
    const Json::Value event = TableEvent(row, MouseActionTable::At(row).button);
    if (handler == Handler::Replace)
        return (MouseActionTable::At(row).eventByte & kDownBit) != 0 && Replace(event, model, selected);
    return Add(handler, event, model, selected);
}

// Searches forward from a press and backward from a release for the nearest row with the same type
// and button. That row is the pair only if it goes the other way: press A, press A gives -1. Only
// button, modifier and key events have pairs.
int MacroRecorder::PairOf(const MacroActionModel& model, int row)
{
    if (row < 0 || row >= model.Count())
        return -1;
    const auto key = [&model](int r) {
        const Json::Value& event = model.At(r).event;
        return std::tuple(JsonInt(JsonMember(event, "Type")), JsonInt(JsonMember(event, "Button")),
                          JsonText(JsonMember(event, "Action")) == "down");
    };
    const auto [type, button, down] = key(row);
    if (type != kButtonEvent && type != kModifierEvent && type != kKeyEvent)
        return -1;
    // The nearest row of the same key or button after a press, before a
    // release; it is the other half when it goes the other way.
    for (int r = down ? row + 1 : row - 1; r >= 0 && r < model.Count(); r += down ? 1 : -1) {
        const auto [otherType, otherButton, otherDown] = key(r);
        if (otherType == type && otherButton == button)
            return otherDown != down ? r : -1;
    }
    return -1;
}

bool MacroRecorder::Replace(const Json::Value& event, MacroActionModel& model, int selected)
{
    if (selected < 0 || selected >= model.Count())
        return false;
    const int pair = PairOf(model, selected);
    for (const int row : {selected, pair}) {
        if (row < 0)
            continue;
        Json::Value changed = model.At(row).event;
        // Both halves take the new type and button, but keep their own Action and Delay.
        changed["Type"] = event["Type"];
        changed["Button"] = event["Button"];
        model.SetEvent(row, changed);
    }
    return true;
}

bool MacroRecorder::Add(Handler handler, Json::Value event, MacroActionModel& model, int& selected)
{
    const int count = model.Count();
    // At kMaxRows, nothing more is recorded.
    if (count >= kMaxRows)
        return false;
    const bool needsSelection = handler == Handler::Before || handler == Handler::After;
    if (needsSelection && (selected < 0 || selected >= count))
        return false;
    // Append puts the event at the end, Before at the selected row, and After one past it.
    const int position = handler == Handler::Append ? count : handler == Handler::Before ? selected : selected + 1;

    uint32_t delay = 0;
    // Fixed timing uses the typed delay, and real time uses the gap since the last event; any
    // other mode leaves the delay at 0.
    if (m_timing == kFixedDelay) {
        delay = m_fixedDelay;
    } else if (m_timing == kRealTime) {
        const uint32_t now = Now();
        delay = now - m_lastTick;
        m_lastTick = now;
        if (delay > kMaxDelay - 1)
            delay = kMaxDelay;
    }

    // A row at position 0 stores the number 0; every other row stores its field text, "0" or the
    // fixed delay.
    const bool first = position == 0;
    QString field = QStringLiteral("0");
    if (first) {
        event["Delay"] = 0;
    } else {
        if (m_timing == kFixedDelay)
            field = QString::number(m_fixedDelay);
        event["Delay"] = field.toStdString();
    }
    model.Insert(position, {std::move(event), field});
    // Once an event has been recorded, the gap goes onto the row before the new one, in both its
    // event and its field: events 300 ms apart set that row to 300.
    if (!first && m_recorded) {
        // The time between two events is kept on the earlier one.
        const int before = position - 1;
        Json::Value earlier = model.At(before).event;
        earlier["Delay"] = std::to_string(delay);
        model.SetEvent(before, earlier);
        model.SetDelay(before, QString::number(delay));
    }
    m_recorded = true;
    // After appending, the last row is selected. Before and After both select selected + 1, which
    // is the old row moved down for Before and the new row for After.
    selected = handler == Handler::Append ? model.Count() - 1 : selected + 1;
    return true;
}

bool MacroRecorder::Insert(int message, int variant, int distance, MacroActionModel& model, int& selected) const
{
    if (model.Count() >= kMaxRows)
        return false;
    Json::Value event;
    if (message == kMove) {
        if (variant < 0 || variant > 3)
            return false;
        // Move variants 0 to 3 are the four move rows from kFirstMove on, and the distance is
        // clamped to 0..255.
        event = TableEvent(MouseActionTable::kFirstMove + variant, std::clamp(distance, 0, 255));
    } else if (message == CMacroCapture::kXDown || message == CMacroCapture::kXUp) {
        const bool forward = variant == 0;
        // Variant 0 chooses one X button code and any other variant the other; the message decides
        // press or release.
        event = Event(1, forward ? 0x10 : 0x08, message == CMacroCapture::kXDown);
    } else {
        const int row = MouseActionTable::ButtonRow(message);
        if (row < 0)
            return false;
        event = TableEvent(row, MouseActionTable::At(row).button);
    }
    const QString delay = QString::number(m_fixedDelay);
    event["Delay"] = delay.toStdString();
    const int count = model.Count();
    // An empty model inserts at 0, a valid selection inserts after it, and no selection inserts at
    // 1, so 4 rows with none selected put the event in row 1.
    const int position = count == 0 ? 0 : (selected >= 0 && selected < count ? selected + 1 : 1);
    model.Insert(position, {std::move(event), delay});
    selected = position;
    return true;
}
